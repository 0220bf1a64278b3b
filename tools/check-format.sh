#!/bin/sh
# Checks that the C++ lines changed since BASE are formatted as .clang-format
# says; prints clang-format's diff and fails when they are not.
#   tools/check-format.sh [BASE]
# BASE is a commit; without it, the last commit that changed .clang-format.
# Where that commit's parent is not in the history (a shallow clone), which
# lines changed cannot be told: every C++ file of the tree is checked.
# To format your changes in place instead: git clang-format BASE
set -e
cd "$(dirname "$0")/.."
extensions=cpp,h,c

# Every tracked C++ file, whole.
check_whole_tree() {
  failed=0
  for file in $(git ls-files -- '*.cpp' '*.h' '*.c'); do
    if ! clang-format --style=file "$file" | diff -u --label "a/$file" --label "b/$file" "$file" -; then
      failed=1
    fi
  done
  return $failed
}

# True when the parent of commit $1 is missing from a shallow history.
parent_missing() {
  [ "$(git rev-parse --is-shallow-repository)" = true ] &&
    grep -qx "$(git rev-parse "$1")" "$(git rev-parse --git-path shallow)"
}

# Fails, saying what to run ($1) to format the lines shown.
report() {
  echo "check-format: the lines above are not formatted as .clang-format says;" >&2
  echo "check-format: run '$1' and commit the result." >&2
  exit 1
}

if [ ! -e .git ]; then
  echo "check-format: not a git checkout, no changes to check: skipped"
  exit 0
fi
base=$1
if [ -z "$base" ]; then
  base=$(git log -1 --format=%H -- .clang-format)
  if [ -z "$base" ]; then
    echo "check-format: no commit has .clang-format, nothing to check against" >&2
    exit 1
  fi
  if parent_missing "$base"; then
    echo "check-format: shallow clone, the whole tree is checked"
    check_whole_tree || report "clang-format -i FILE..."
    echo "check-format: every C++ file is formatted"
    exit 0
  fi
fi
git rev-parse --verify -q "$base^{commit}" >/dev/null || {
  echo "check-format: $base is no commit of this repository" >&2
  exit 1
}

# git clang-format 14 ends with 0 whether or not it found something: its
# diff tells.
out=$(GIT_PAGER=cat git -c color.ui=never clang-format --diff --extensions "$extensions" "$base")
case $out in
  *"diff --git"*) printf '%s\n' "$out"; report "git clang-format $(git rev-parse --short "$base")" ;;
  *) echo "check-format: the lines changed since $(git rev-parse --short "$base") are formatted" ;;
esac
