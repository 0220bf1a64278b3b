#!/bin/sh
# The layer check on small trees: a clean one passes, and each fault is
# reported with the place it is in.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose includes all go down, with a test helper and a build folder.
clean_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree" && cd "$work/tree"
  mkdir -p platform/core set runner builder/shell tests/support tests/runner build
  echo '#include <string>' >platform/core/files.h
  printf '#include "platform/core/files.h"\n#include <vector>\n' >set/set_files.h
  echo '#include "set/set_files.h"' >runner/session.h
  echo '#include "set/set_files.h"' >builder/shell/state.h
  echo '' >tests/support/temp_dir.h
  printf '#include "support/temp_dir.h"\n#include "runner/session.h"\n' >tests/runner/session_test.cpp
  echo '#include "tests/runner/session_test.cpp"' >build/generated.cpp
  cd - >/dev/null
}

# expect pass|fail TEXT CASE: the check's verdict, and TEXT in its output.
expect() {
  if sh "$here/check_layers.sh" "$work/tree" >"$work/out" 2>&1; then verdict=pass; else verdict=fail; fi
  if [ "$verdict" != "$1" ] || ! grep -qF -- "$2" "$work/out"; then
    echo "FAIL: $3: expected $1 with \"$2\", got $verdict:"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
}

clean_tree
expect pass "go down the layers" "a clean tree, build/ skipped"

clean_tree
echo '#include "set/set_files.h"' >>"$work/tree/platform/core/files.h"
expect fail "platform/core/files.h:2: platform/core includes set/set_files.h from set" "an include up"

clean_tree
echo '#include <buttons/guzikbox.h>' >>"$work/tree/set/set_files.h"
mkdir -p "$work/tree/buttons" && : >"$work/tree/buttons/guzikbox.h"
expect fail "set/set_files.h:3: set includes buttons/guzikbox.h" "an include up in angle brackets"

clean_tree
echo '#include "runner/session.h"' >>"$work/tree/builder/shell/state.h"
expect fail "builder/shell/state.h:2: builder/shell includes runner/session.h from runner" "builder/ is not build/"

clean_tree
echo '#include "builder/shell/state.h"' >>"$work/tree/runner/session.h"
echo '#include "runner/session.h"' >>"$work/tree/builder/shell/state.h"
expect fail "in a circle" "two rooms including each other"

clean_tree
echo '#include "support/temp_dir.h"' >>"$work/tree/runner/session.h"
expect fail "runner/session.h:2: runner includes support/temp_dir.h from tests" "the product including a test helper"

clean_tree
for header in '<QString>' '<QtCore/QObject>'; do
  echo "#include $header" >>"$work/tree/platform/core/files.h"
done
expect fail "platform/core/files.h:3:#include <QtCore/QObject>" "Qt in the Qt-free core"

clean_tree
mkdir -p "$work/tree/archiver" && echo '#include "set/set_files.h"' >"$work/tree/archiver/main.cpp"
expect fail "the room archiver is not in the layers" "a folder the table does not know"

[ "$failures" = 0 ] && echo "the layer check reports every fault of its fixtures"
exit "$failures"
