#!/bin/sh
# A program of libguzikbox's users built against installed files, once with
# find_package(Guzikbox) and once with pkg-config, and run.
#   consumer_test.sh PREFIX LIBDIR OUT_DIR [ROOT]
# The files lie in ROOT/PREFIX: ROOT is empty for an installation into
# PREFIX, or the folder that packages were unpacked into (PREFIX /usr).
set -e
prefix=$1
libdir=$2
out=$3
root=${4:-}
here=$(dirname "$(realpath "$0")")
files="$root$prefix"
expected="BS_DEFPUSHBUTTON 24 &A"
rm -rf "$out" && mkdir -p "$out"
fail=0

cmake -S "$here/consumer" -B "$out/cmake" -DCMAKE_PREFIX_PATH="$files" >"$out/cmake.log" 2>&1 &&
  cmake --build "$out/cmake" >>"$out/cmake.log" 2>&1 ||
  { cat "$out/cmake.log"; echo "find_package(Guzikbox): the program was not built"; exit 1; }
ran=$(LD_LIBRARY_PATH="$files/$libdir" "$out/cmake/consumer")
[ "$ran" = "$expected" ] || { echo "find_package(Guzikbox): the program printed \"$ran\""; fail=1; }

flags=$(PKG_CONFIG_LIBDIR="$files/$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$root" \
        pkg-config --cflags --libs guzikbox) || { echo "pkg-config knows no guzikbox"; exit 1; }
# shellcheck disable=SC2086
cc -o "$out/consumer" "$here/consumer/consumer.c" $flags ||
  { echo "pkg-config: the program was not built with: $flags"; exit 1; }
ran=$(LD_LIBRARY_PATH="$files/$libdir" "$out/consumer")
[ "$ran" = "$expected" ] || { echo "pkg-config: the program printed \"$ran\""; fail=1; }
exit $fail
