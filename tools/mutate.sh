#!/bin/bash
# Makes one small bug at a time in the product, builds it and runs the
# tests: a bug that no test catches marks a path the tests do not reach.
# The bugs are listed in tools/mutations.txt, one a line:
#   NAME FILE SED-EXPRESSION
# where the expression (sed -E) changes exactly one line of FILE.
#
#   tools/mutate.sh [-t TREE] [-l LIST] [-R REGEX] [-E REGEX] [-k] [NAME...]
#   -t TREE   works in TREE itself: each file is put back after its bug,
#             also when the script is stopped; its own build folder
#             TREE/build-mutate. Without -t, a fresh copy of this tree
#             (uncommitted files too) in a temporary folder, removed at the end
#   -l LIST   the list of bugs, tools/mutations.txt when unset
#   -R REGEX  only the tests that match (ctest -R); all when unset
#   -E REGEX  leaves out the tests that match, besides the Debian package's,
#             the check that the list applies (layout_mutations)
#             and those that fail without any bug (named at the start)
#   -k        keeps the temporary copy
#   NAME...   only these bugs of the list
#   SK_MUTATE_CPUS  the processors it runs on (taskset -c), 2-14 when unset
#   SK_MUTATE_JOBS  parallel build and test jobs, 6 when unset
# Prints caught or survived for each bug; exit status 0 when every bug was
# caught, 1 when one survived or could not be made, 2 when nothing could run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/.." && pwd)
tree=""
list="$here/mutations.txt"
regex=""
# The check that every bug of the list applies fails on any bug made.
exclude="debian_package|layout_mutations"
keep=0
while getopts "t:l:R:E:k" option; do
  case $option in
    t) tree=$(cd "$OPTARG" && pwd) || exit 2 ;;
    l) list=$OPTARG ;;
    R) regex=$OPTARG ;;
    E) exclude="debian_package|layout_mutations|$OPTARG" ;;
    k) keep=1 ;;
    *) sed -n '2,/^set -u/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ -f "$list" ] || { echo "no list of bugs: $list" >&2; exit 2; }
cpus=${SK_MUTATE_CPUS:-2-14}
jobs=${SK_MUTATE_JOBS:-6}
work=$(mktemp -d "${TMPDIR:-/tmp}/sakwator-mutate.XXXXXX") || exit 2

# A copy of the source tree: the files git knows and those it would add.
copy_tree() {
  local into=$1
  mkdir -p "$into"
  if git -C "$source_tree" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
       while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
       tar --null -T - -cf -) | tar -xf - -C "$into"
  else
    (cd "$source_tree" && tar --exclude='./build' --exclude='./build-*' -cf - .) | tar -xf - -C "$into"
  fi
}

if [ -z "$tree" ]; then
  tree="$work/tree"
  echo "copying $source_tree to $tree"
  copy_tree "$tree" || exit 2
fi
build="$tree/build-mutate"
logs="$work/logs"
mkdir -p "$logs"

# The file that holds a bug now and its unchanged copy; put back on any exit.
current=""
backup="$work/original"
restore() {
  if [ -n "$current" ]; then
    cp "$backup" "$tree/$current"  # a new time, so that the next build takes it
    current=""
  fi
}
finish() {
  restore
  if [ $keep -eq 0 ] && [ "$tree" = "$work/tree" ]; then
    rm -rf "$work"
  else
    echo "logs in $logs"
  fi
}
trap finish EXIT
trap 'exit 3' INT TERM HUP

build_tree() {
  cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$1" 2>&1 &&
    taskset -c "$cpus" cmake --build "$build" -j "$jobs" >>"$1" 2>&1
}
# The tests (stopped at the first that fails, unless a second argument says
# all); status 0 when all passed. A test fails only when it fails twice, so
# that one slowed down by a busy machine does not pass for a catch.
run_tests() {
  local args=(--test-dir "$build" -j "$jobs" -E "$exclude" --timeout 120 --repeat until-pass:2)
  [ $# -lt 2 ] && args+=(--stop-on-failure)
  [ -n "$regex" ] && args+=(-R "$regex")
  (cd "$tree" && taskset -c "$cpus" ctest "${args[@]}") >"$1" 2>&1
}
failures() {
  sed -n '/tests FAILED:/,$ s/^[[:space:]]*[0-9][0-9]* - \(.*\) (.*)$/\1/p' "$1"
}
first_failure() {
  failures "$1" | head -1
}

echo "building $tree without bugs"
build_tree "$logs/unchanged.build.log" || { echo "the unchanged tree does not build: $logs/unchanged.build.log"; exit 2; }
# A test that fails without any bug tells none apart: it is left out, by name.
if ! run_tests "$logs/unchanged.test.log" all; then
  failing=$(failures "$logs/unchanged.test.log")
  [ -n "$failing" ] || { echo "the unchanged tree's tests do not run: $logs/unchanged.test.log"; exit 2; }
  echo "failing without any bug, left out:" $failing
  exclude="$exclude|^($(printf '%s\n' $failing | sed 's/[][\.*^$()+?{}|]/\\&/g' | paste -sd '|'))\$"
fi

caught=0
survived=0
broken=0
while read -r -u 3 name file expression; do
  case $name in ''|'#'*) continue ;; esac
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF "$name"; then
    continue
  fi
  if [ ! -f "$tree/$file" ]; then
    printf '%-10s %s (no file %s)\n' "stale" "$name" "$file"
    broken=$((broken + 1))
    continue
  fi
  cp "$tree/$file" "$backup"
  current=$file
  sed -E -i -e "$expression" "$tree/$file"
  changed=$(diff "$backup" "$tree/$file" | grep -c '^>')
  if [ "$changed" -ne 1 ]; then
    restore
    printf '%-10s %s (the expression changes %s lines, not one)\n' "stale" "$name" "$changed"
    broken=$((broken + 1))
    continue
  fi
  if ! build_tree "$logs/$name.build.log"; then
    restore
    printf '%-10s %s (does not build: %s)\n' "unbuilt" "$name" "$logs/$name.build.log"
    broken=$((broken + 1))
    continue
  fi
  if run_tests "$logs/$name.test.log"; then
    printf '%-10s %s\n' "SURVIVED" "$name"
    survived=$((survived + 1))
  else
    printf '%-10s %s (%s)\n' "caught" "$name" "$(first_failure "$logs/$name.test.log")"
    caught=$((caught + 1))
  fi
  restore
done 3<"$list"

echo "caught $caught, survived $survived, not made $broken"
[ $survived -eq 0 ] && [ $broken -eq 0 ]
