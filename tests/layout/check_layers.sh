#!/bin/sh
# Checks the includes between the tree's rooms against the layers below:
# an include goes down only, the rooms form no circle, and the Qt-free rooms
# include no Qt header.
#   tests/layout/check_layers.sh SOURCE_DIR
set -e
here=$(cd "$(dirname "$0")" && pwd)
graph=${SK_INCLUDE_GRAPH:-$here/../../tools/include-graph.sh}
source_dir=$1
[ -d "$source_dir" ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }

# Each room with the rooms right below it; a room may include every room
# that it reaches down this table. "*" marks the rooms that may include
# anything they test or measure. A new folder gets a line here.
layers() {
  cat <<'EOF'
platform/core:
set: platform/core
platform/qt: set
ui: platform/qt
buttons: ui
builder/shell: buttons
builder/resources: buttons
builder/icons: buttons
builder/archive: builder/shell builder/resources
builder/dialogs: builder/archive
builder/app: builder/dialogs builder/icons
runner: buttons
regedit: platform/core
packers/common:
packers/pkzip: packers/common
packers/pkunzip: packers/common
tests: *
bench: *
tools: *
EOF
}

# Rooms whose headers and sources include no Qt header.
qt_free_rooms="set platform/core"

failed=0
includes=$(mktemp)
trap 'rm -f "$includes" "$includes.table" "$includes.loop"' EXIT
"$graph" --includes "$source_dir" >"$includes"

# Includes that go up or sideways, or come from a room not in the table.
layers >"$includes.table"
if ! awk '
  NR == FNR {
    room = $1; sub(/:$/, "", room); known[room] = 1
    for (i = 2; i <= NF; i++) below[room] = below[room] " " $i
    next
  }
  function reaches(from, to, depth,    n, parts, i) {
    if (below[from] == " *") return 1
    if (depth > 100) return 0
    n = split(below[from], parts, " ")
    for (i = 1; i <= n; i++)
      if (parts[i] == to || reaches(parts[i], to, depth + 1)) return 1
    return 0
  }
  {
    if (!($2 in known)) { printf "%s: the room %s is not in the layers of check_layers.sh\n", $1, $2; bad = 1 }
    else if (!reaches($2, $3, 0)) { printf "%s: %s includes %s from %s, which is not below it\n", $1, $2, $4, $3; bad = 1 }
  }
  END { exit bad }' "$includes.table" "$includes"; then
  failed=1
fi

# A circle among the rooms, whatever the table allows.
if ! awk '{ print $2, $3 }' "$includes" | sort -u | tsort >/dev/null 2>"$includes.loop"; then
  echo "the rooms include one another in a circle:"
  grep -v 'input contains a loop' "$includes.loop" | sed 's/^tsort: /  /'
  failed=1
fi

# Qt headers where none belongs.
for room in $qt_free_rooms; do
  [ -d "$source_dir/$room" ] || continue
  if (cd "$source_dir" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$room"); then
    echo "  the lines above include Qt in $room, which is Qt-free"
    failed=1
  fi
done

[ "$failed" = 0 ] && echo "the includes between rooms go down the layers, with no circle"
exit "$failed"
