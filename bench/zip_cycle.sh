#!/bin/sh
# One runner cycle with the ZIP profile against Info-ZIP's zip and unzip
# doing the same work by hand: unpack both archives, run a program that
# changes a few files, re-pack the changed archive, delete the unpacked copy.
#
# Usage: bench/zip_cycle.sh [BUILD_DIR] [ROUNDS] [SCALE]
# BUILD_DIR defaults to build, ROUNDS to 5; SCALE (default 1) multiplies the
# program folder: 48 MB at 1, of which 8 MB change.
# Prints the median of each side over ROUNDS (default 5) and their ratio
# (the goal is at most 1.2), then the same work done by pkzip and pkunzip
# without the runner.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-5}
scale=${3:-1}
bin=$build/bin
for tool in "$bin/odwijacz" "$bin/pkzip" "$bin/pkunzip"; do
  [ -x "$tool" ] || { echo "zip_cycle: $tool is missing; build first" >&2; exit 2; }
done
for tool in zip unzip; do
  command -v $tool >/dev/null || { echo "zip_cycle: $tool is not installed" >&2; exit 2; }
done

. "$here/bench/common.sh"
bench_work zip-cycle
trap 'rm -rf "$work"' EXIT

# A program folder: 40 MB that never changes in 400 files, 8 MB of saved
# data in 200 files (times SCALE), half of each text, half random.
app=$work/app
mkdir -p "$app/lib" "$app/save"
python3 - "$app" "$scale" <<'EOF'
import os, sys
from filler import Filler
app = sys.argv[1]
scale = int(sys.argv[2])
content = Filler(13).content
for i in range(400 * scale):
    with open(f"{app}/lib/part{i:03}.dat", "wb") as f:
        f.write(content(100_000, i % 2 == 0))
for i in range(200 * scale):
    with open(f"{app}/save/slot{i:03}.sav", "wb") as f:
        f.write(content(40_000, i % 2 == 0))
EOF
cat > "$app/prog.exe" <<'EOF'
#!/bin/sh
# Changes five saved files and adds one.
for i in 001 002 003 004 005; do echo "runda $$" >> save/slot$i.sav; done
echo "nowy $$" > save/nowy-$$.sav
EOF
chmod 755 "$app/prog.exe"
touch -d '-1 hour' "$app/prog.exe" "$app"/lib/* "$app"/save/*

# The set as the builder makes it with the ZIP profile: lib/ and prog.exe never change.
cd "$app"
printf 'prog.exe\nlib/\n' > prog.sk1
printf 'prog.exe\nlib/*\n' > prog.sk4
line4='-u -en -Jhrs -whs -r -P prog.sk3 * -x@prog.sk1 -x@prog.sk4 -x*.sk0 -xprog.sk1 -xprog.sk4 '
printf 'prog\n2\npkzip.exe\n%s\npkunzip.exe\n-e -d -o -Jhrs prog\nprog.exe\n' "$line4" > prog.sk0
# shellcheck disable=SC2086
"$bin/pkzip" $line4 >/dev/null
"$bin/pkzip" -u -en -Jhrs -whs -r -P prog.sk2 @prog.sk4 >/dev/null
rm -f prog.sk4
rm -rf lib save prog.exe
cp prog.sk2 prog.sk3 "$work/"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

system_cycle() {
  start=$(now)
  "$bin/odwijacz" "$app/prog.sk0"
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# The front ends alone, without the runner, for the share of each.
front_end_cycle() {
  start=$(now)
  "$bin/pkunzip" -e -d -o -Jhrs prog.sk2 >/dev/null
  "$bin/pkunzip" -e -d -o -Jhrs prog.sk3 >/dev/null
  ./prog.exe
  printf 'prog.sk4\n' > prog.sk4
  # shellcheck disable=SC2086
  "$bin/pkzip" ${line4%prog.sk4 }prog.sk2 >/dev/null
  rm -rf lib save prog.exe prog.sk4
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# By hand with Info-ZIP: the same unpacking, program, re-pack and deletion.
raw_cycle() {
  start=$(now)
  unzip -qo prog.sk2
  unzip -qo prog.sk3
  ./prog.exe
  zip -qur prog.sk3 . -x prog.sk2 -x 'prog.sk1' -x '*.sk0' -x prog.exe -x 'lib/*'
  rm -rf lib save prog.exe
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

: > "$work/system.txt"
: > "$work/raw.txt"
: > "$work/front.txt"
i=0
while [ "$i" -lt "$rounds" ]; do
  cp "$work/prog.sk3" prog.sk3
  system_cycle >> "$work/system.txt"
  cp "$work/prog.sk3" prog.sk3
  raw_cycle >> "$work/raw.txt"
  cp "$work/prog.sk3" prog.sk3
  front_end_cycle >> "$work/front.txt"
  i=$((i + 1))
done
left=$(ls | tr '\n' ' ')
[ "$left" = "prog.sk0 prog.sk1 prog.sk2 prog.sk3 " ] || { echo "zip_cycle: the runner left $left" >&2; exit 1; }

system=$(median < "$work/system.txt")
raw=$(median < "$work/raw.txt")
front=$(median < "$work/front.txt")
ratio=$(awk -v s="$system" -v r="$raw" 'BEGIN { printf "%.2f", s / r }')
printf 'zip_cycle (%d MB): runner with ZIP profile %.3f s, Info-ZIP by hand %.3f s, ratio %s (goal <= 1.2)\n' \
  $((48 * scale)) "$system" "$raw" "$ratio"
printf 'zip_cycle (%d MB): the same work with pkzip and pkunzip alone %.3f s, ratio %s\n' $((48 * scale)) \
  "$front" "$(awk -v s="$front" -v r="$raw" 'BEGIN { printf "%.2f", s / r }')"
