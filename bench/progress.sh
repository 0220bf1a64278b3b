#!/bin/sh
# The cost of showing progress: the runner cycle of bench/run.sh's largest
# set (20,000 files, 100 MB, with the real arj) by the runner of BUILD_DIR
# against the same cycle by that of BASE_DIR, a build without the waits'
# progress (the commit before them), the two taken in turn. Prints for each
# the median time of the cycle and of the processor time of the runner
# itself (its threads, not its packers, which a busy machine blurs less),
# and how much longer the cycle with progress takes, in per cent of the
# cycle (the goal is under 2 %).
#
# Usage: bench/progress.sh BUILD_DIR BASE_DIR [ROUNDS]   (median of ROUNDS, default 7)
# Both need bin/bench_archive, whose "cycle" runs the runner in its process.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: bench/progress.sh BUILD_DIR BASE_DIR [ROUNDS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
base=$(cd "$2" && pwd)
rounds=${3:-7}
. "$here/bench/common.sh"
bench_needs progress "$build/bin/bench_archive" "$base/bin/bench_archive"
bench_work progress-bench
trap 'rm -rf "$work"' EXIT

echo "progress: making the set of 20,000 files / 100 MB"
set_dir=$work/set
make_app "$set_dir" 20000 100 "exit 0"
"$build/bin/bench_archive" create "$set_dir" prog "$work/record" >/dev/null
unpacked_only "$set_dir"
cp "$set_dir/prog.sk3" "$work/prog.sk3.orig"
echo "progress: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

: > "$work/with.txt"; : > "$work/without.txt"; : > "$work/with-cpu.txt"; : > "$work/without-cpu.txt"
i=0
while [ "$i" -lt "$rounds" ]; do
  # Turn about, so that neither side always comes first.
  if [ $((i % 2)) -eq 0 ]; then order="with without"; else order="without with"; fi
  for side in $order; do
    if [ "$side" = with ]; then runner=$build/bin/bench_archive; else runner=$base/bin/bench_archive; fi
    cp "$work/prog.sk3.orig" "$set_dir/prog.sk3"
    "$runner" cycle "$set_dir/prog.sk0" > "$work/figures"
    awk '{ print $1 / 1000 }' "$work/figures" >> "$work/$side.txt"
    awk '{ print $2 / 1000 }' "$work/figures" >> "$work/$side-cpu.txt"
    left=$(ls "$set_dir" | tr '\n' ' ')
    [ "$left" = "prog.sk0 prog.sk1 prog.sk2 prog.sk3 " ] || { echo "progress: the runner left $left" >&2; exit 1; }
  done
  i=$((i + 1))
done
with=$(median < "$work/with.txt")
without=$(median < "$work/without.txt")
with_cpu=$(median < "$work/with-cpu.txt")
without_cpu=$(median < "$work/without-cpu.txt")
awk -v w="$with" -v b="$without" 'BEGIN {
  printf "%-44s with %8.3f s   without %8.3f s   cost %+6.2f %%   (goal < 2 %%)\n",
         "runner cycle, 20,000 files / 100 MB", w, b, (w - b) / b * 100 }'
awk -v w="$with_cpu" -v b="$without_cpu" -v c="$without" 'BEGIN {
  printf "%-44s with %8.3f s   without %8.3f s   cost %+6.2f %% of the cycle\n",
         "the runner'"'"'s own processor time", w, b, (w - b) / c * 100 }'
