#!/bin/sh
# Builds the Debian package into build-deb/ (sakwator_VERSION_ARCH.deb).
#   SK_BUILD_DIR  the build folder, build-deb/ when unset
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
build=${SK_BUILD_DIR:-build-deb}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB)
