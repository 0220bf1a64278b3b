#!/bin/sh
# Builds everything and runs every test.
#   CMAKE_GENERATOR       the generator (for example Ninja); the default one when unset
#   SK_BUILD_DIR          the build folder, build/ when unset
#   SK_WARNINGS_AS_ERRORS ON makes every compiler warning an error (CI sets it)
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
build=${SK_BUILD_DIR:-build}
# A build folder that another generator made is configured anew.
if [ -n "$CMAKE_GENERATOR" ] && [ -f "$build/CMakeCache.txt" ] &&
   ! grep -qx "CMAKE_GENERATOR:INTERNAL=$CMAKE_GENERATOR" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${SK_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
