#!/bin/sh
# Runs every benchmark against the build in BUILD_DIR (default build).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
"$here/zip_cycle.sh" "$build"
"$here/proof.sh" "$build"
