#!/bin/sh
# One runner cycle with the ZIP profile against Info-ZIP's zip and unzip
# doing the same work by hand: unpack both archives, run a program that
# changes a few files, re-pack the changed archive, delete the unpacked copy.
#
# Usage: bench/zip_cycle.sh [BUILD_DIR] [ROUNDS] [SCALE | mixed]
# BUILD_DIR defaults to build, ROUNDS to 5; SCALE (default 1) multiplies the
# program folder of large files: 48 MB at 1, of which 8 MB change. "mixed"
# makes instead a folder of 20,000 files of mixed sizes in nested folders
# (about 90 MB), with a few links and empty folders.
# Prints the median of each side over ROUNDS (default 5) and their ratio
# (the goal is at most 1.2, 1.1 for the mixed folder), then the same work
# done by pkzip and pkunzip without the runner.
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

app=$work/app
if [ "$scale" != mixed ]; then
  # A program folder: 40 MB that never changes in 400 files, 8 MB of saved
  # data in 200 files (times SCALE), half of each text, half random.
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
  changed="save/slot001.sav save/slot002.sav save/slot003.sav save/slot004.sav save/slot005.sav"
  label="$((48 * scale)) MB"
  goal=1.2
else
  # 20,000 files: 16,000 that never change below lib/, 4,000 of saved data
  # below save/, in folders two and three deep. Most hold 200 bytes to
  # 4 KB, one in 200 holds 100 KB to 1 MB; half text, half random. A few
  # links to files and a few empty folders on each side.
  changed=$(python3 - "$app" <<'EOF'
import os, sys
from filler import Filler
app = sys.argv[1]
fill = Filler(15)
def folder_of(top, i):
    deep = f"/k{i % 7}" if i % 3 == 0 else ""
    return f"{top}/d{i // 400:02}/e{i // 40 % 10}{deep}"
for top, count, name in (("lib", 16_000, "part"), ("save", 4_000, "slot")):
    for i in range(count):
        size = fill.rnd.randint(100_000, 1_000_000) if i % 200 == 7 else fill.rnd.randint(200, 4_000)
        folder = f"{app}/{folder_of(top, i)}"
        os.makedirs(folder, exist_ok=True)
        with open(f"{folder}/{name}{i:05}.dat", "wb") as f:
            f.write(fill.content(size, i % 2 == 0))
    for i in (1, 2, 4):
        os.symlink(f"e0/{name}{i:05}.dat", f"{app}/{top}/d00/link{i}.dat")
        os.makedirs(f"{app}/{top}/empty{i}/inner")
print(" ".join(f"{folder_of('save', i)}/slot{i:05}.dat" for i in (1, 401, 1203, 2007, 3999)))
EOF
)
  label="20,000 mixed files"
  goal=1.1
fi
cat > "$app/prog.exe" <<EOF
#!/bin/sh
# Changes five saved files and adds one.
for f in $changed; do echo "runda \$\$" >> \$f; done
echo "nowy \$\$" > save/nowy-\$\$.sav
EOF
chmod 755 "$app/prog.exe"
find "$app" -exec touch -h -d '-1 hour' {} +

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
printf 'zip_cycle (%s): runner with ZIP profile %.3f s, Info-ZIP by hand %.3f s, ratio %s (goal <= %s)\n' \
  "$label" "$system" "$raw" "$ratio" "$goal"
printf 'zip_cycle (%s): the same work with pkzip and pkunzip alone %.3f s, ratio %s\n' "$label" \
  "$front" "$(awk -v s="$front" -v r="$raw" 'BEGIN { printf "%.2f", s / r }')"
