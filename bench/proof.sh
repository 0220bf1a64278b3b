#!/bin/sh
# The cost of the proof before the runner deletes: one runner cycle on a
# set of 2,000 files (1,600 that never change, 400 saved ones, of which the
# program changes five and adds one), with the real arj, with and without
# the proof, by the runner's own steps (bench/proof_cycle); then the whole
# program odwijacz on the same set for reference.
#
# Usage: bench/proof.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR defaults to build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-5}
bin=$build/bin
. "$here/bench/common.sh"
bench_needs proof "$bin/odwijacz" "$bin/proof_cycle"
bench_work proof-bench
trap 'rm -rf "$work"' EXIT

# 1,600 files of 8 kB in lib/ (in 16 folders) and 400 of 4 kB in save/,
# half text, half random.
app=$work/app
mkdir -p "$app/lib" "$app/save"
python3 - "$app" <<'PY'
import os, sys
from filler import Filler
app = sys.argv[1]
content = Filler(7).content
for i in range(1600):
    d = f"{app}/lib/d{i // 100:02}"
    os.makedirs(d, exist_ok=True)
    with open(f"{d}/part{i:04}.dat", "wb") as f:
        f.write(content(8000, i % 2 == 0))
for i in range(400):
    with open(f"{app}/save/slot{i:03}.sav", "wb") as f:
        f.write(content(4000, i % 2 == 0))
PY
cat > "$app/prog" <<'SH'
#!/bin/sh
# Changes five saved files and adds one.
for i in 001 002 003 004 005; do echo "runda $$" >> save/slot$i.sav; done
echo "nowy $$" > save/nowy-$$.sav
SH
chmod 755 "$app/prog"
find "$app" -exec touch -d '-1 hour' {} +

# The set as the builder makes it with the ARJ profile: lib/ and prog never change.
cd "$app"
printf 'lib/\nprog\n' > GRA.sk1
printf 'lib/*\nprog\n' > GRA.sk4
line4='u -m1  -r GRA.sk3 * -x!GRA.sk1 -x!GRA.sk4 -x*.sk0 -xGRA.sk1 -xGRA.sk4 '
printf 'GRA\n1\narj\n%s\narj\nx -r -y GRA\nprog\n' "$line4" > prog.sk0
# Split at blanks as the runner splits it, with no globbing.
set -f
# shellcheck disable=SC2086
arj $line4 >/dev/null
set +f
arj u -m1 -r GRA.sk2 '!GRA.sk4' >/dev/null
rm -rf GRA.sk4 lib save prog
[ "$(ls | tr '\n' ' ')" = "GRA.sk1 GRA.sk2 GRA.sk3 prog.sk0 " ] || { echo "proof: the set is not whole" >&2; exit 1; }

"$bin/proof_cycle" "$app/prog.sk0" "$rounds"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > "$work/odwijacz.txt"
i=0
while [ "$i" -lt "$rounds" ]; do
  start=$(now)
  "$bin/odwijacz" "$app/prog.sk0"
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }' >> "$work/odwijacz.txt"
  i=$((i + 1))
done
left=$(ls | tr '\n' ' ')
[ "$left" = "GRA.sk1 GRA.sk2 GRA.sk3 prog.sk0 " ] || { echo "proof: the runner left $left" >&2; exit 1; }
printf 'proof: odwijacz, the whole program with the proof, %.3f s\n' "$(median < "$work/odwijacz.txt")"
