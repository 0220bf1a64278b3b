#!/bin/sh
# Builds the Debian packages with `dpkg-buildpackage -us -uc -b` from a copy of
# the sources, so that the tree and its parent get none of the build's files.
#   SK_BUILD_DIR  the output folder, build-deb/ when unset: the packages with
#                 their -dbgsym packages, the .changes and the build log land
#                 there; the copy of the sources and its build lie in source/
#                 while it runs, and stay there only when the build fails
#   SK_JOBS       parallel jobs, all processors when unset
set -e
cd "$(dirname "$0")/.."
tree=$(pwd)
out=$(realpath -m "${SK_BUILD_DIR:-build-deb}")
version=$(dpkg-parsechangelog -S Version)
source="$out/source/sakwator-$version"
# The top-level entry of the tree that holds the output folder, if any.
case "$out/" in
  "$tree"/*) inside=${out#"$tree"/}; inside=${inside%%/*} ;;
  *) inside= ;;
esac

rm -rf "$out/source" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$out/build.log"
mkdir -p "$source"
# Everything but git's data and the build folders.
for entry in * .[!.]*; do
  [ -e "$entry" ] || continue
  case "$entry" in
    .git | build | build-* | obj-* | "$inside") ;;
    *) cp -a "$entry" "$source/" ;;
  esac
done
if ! (cd "$source" && dpkg-buildpackage -us -uc -b -j"${SK_JOBS:-$(nproc 2>/dev/null || echo 2)}") \
     >"$out/build.log" 2>&1; then
  { grep -E -e 'error|FAILED' "$out/build.log" || tail -20 "$out/build.log"; } | cut -c1-300 | head -30
  echo "make-deb.sh: the package build failed; its whole log: $out/build.log" >&2
  exit 1
fi
mv "$out"/source/*.deb "$out"/source/*.changes "$out"/source/*.buildinfo "$out/"
rm -rf "$out/source"
ls "$out"/*.deb
