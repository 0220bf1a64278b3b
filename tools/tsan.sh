#!/bin/sh
# Builds the tests of the parallel walk (ctest label "walk": the Qt-free
# core and the set, no Qt) with ThreadSanitizer in a build folder of their
# own, and runs them. Exits non-zero when a test fails or TSan reports a race.
#   SK_TSAN_BUILD_DIR  the build folder, build-tsan/ when unset
#   CMAKE_GENERATOR    the generator; the default one when unset
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
build=${SK_TSAN_BUILD_DIR:-build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$jobs" --target walk_tests
# Every report ends its test with a failure, whatever the test saw.
export TSAN_OPTIONS="exitcode=66 halt_on_error=0 second_deadlock_stack=1 $TSAN_OPTIONS"
log="$build/tsan-walk.log"
status=0
ctest --test-dir "$build" -L walk --output-on-failure -j "$jobs" >"$log" 2>&1 || status=$?
grep -E "tests passed|tests failed" "$log" || true
reports=$(grep -c "WARNING: ThreadSanitizer" "$log" || true)
echo "ThreadSanitizer: $reports reports (the whole output in $log)"
if [ "$reports" -ne 0 ]; then
  grep -A 12 "WARNING: ThreadSanitizer" "$log" | head -60
  exit 1
fi
exit "$status"
