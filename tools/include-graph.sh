#!/bin/sh
# The include graph between the tree's folders ("rooms"): platform/core,
# set, ui, builder/shell, runner, tests, ...
#   tools/include-graph.sh [--dot | --includes] [SOURCE_DIR]
# Without an option it prints each edge once as "FROM -> TO (N)", N being
# the number of its includes; --dot prints the graph for Graphviz;
# --includes prints every include that crosses rooms as
# "FILE:LINE FROM TO HEADER" (what tests/layout reads). SOURCE_DIR is the
# repository when not given; the build folders build/ and build-*/ are
# skipped.
set -e
mode=edges
case $1 in
  --dot | --includes) mode=${1#--}; shift ;;
esac
source_dir=${1:-$(dirname "$0")/..}
cd "$source_dir"

# The room of a path relative to the top: platform/, builder/ and packers/
# hold rooms of their own; tests/ is one room with its support folders.
room_of() {
  case $1 in
    */*) ;;
    *) echo .; return ;;
  esac
  top=${1%%/*}
  rest=${1#*/}
  case $top in
    platform | builder | packers)
      case $rest in
        */*) echo "$top/${rest%%/*}" ;;
        *) echo "$top" ;;
      esac ;;
    *) echo "$top" ;;
  esac
}

# Where an include resolves: beside the file, from the top, or from tests/
# (the test support library's include folder); from the top when it is not
# found (a generated header).
resolve() {
  for candidate in "$(dirname "$1")/$2" "$2" "tests/$2"; do
    if [ -f "$candidate" ]; then
      echo "${candidate#./}"
      return
    fi
  done
  echo "$2"
}

# Every include of a header that names a folder, as FILE:LINE HEADER.
includes() {
  find . \( -name .git -o -path ./build -o -path './build-*' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sed 's|^\./||' | sort |
    xargs grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+/[^">]*[">]' /dev/null |
    sed -E 's/^([^:]+:[0-9]+):[^"<]*["<]([^">]+)[">].*/\1 \2/'
}

crossing() {
  includes | while read -r place header; do
    file=${place%:*}
    target=$(resolve "$file" "$header")
    # Angle includes count only when they name one of the tree's folders.
    [ -e "${target%%/*}" ] || continue
    from=$(room_of "$file")
    to=$(room_of "$target")
    [ "$from" = "$to" ] || echo "$place $from $to $header"
  done
}

case $mode in
  includes) crossing ;;
  edges) crossing | awk '{ n[$2 " -> " $3]++ } END { for (e in n) printf "%s (%d)\n", e, n[e] }' | sort ;;
  dot)
    echo "digraph rooms {"
    crossing | awk '{ print "  \"" $2 "\" -> \"" $3 "\";" }' | sort -u
    echo "}" ;;
esac
