#!/bin/sh
# Runs every benchmark against the build in BUILD_DIR (default build).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
# A small program folder, where the runner's own waits weigh most, and a large one.
"$here/zip_cycle.sh" "$build" 5 1
"$here/zip_cycle.sh" "$build" 3 5
"$here/proof.sh" "$build"
