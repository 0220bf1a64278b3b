#!/bin/sh
# Builds the builder with the programs it starts (the runner, the ZIP front
# ends, the registration helper) and starts it on the current directory.
set -e
here=$(pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build" -j "$jobs" --target sakwator odwijacz pkzip pkunzip sakwator-regedit
cd "$here"
exec "$repo/build/bin/sakwator"
