#!/bin/sh
# The system's own cost beside the packer's, measured side by side in one
# run: builds a Release tree, makes three program folders (20 files / 1 MB,
# 2,000 files / 50 MB, 20,000 files / 100 MB) and folders of 30,000 and
# 100,000 entries in a temporary directory, and prints for each figure the
# system's time, the raw time of the same work measured in the same run, and
# their ratio. Then runs the other benchmarks of bench/ on the same tree.
#
# Usage: bench/run.sh [ROUNDS]   (median of ROUNDS, default 3)
# BENCH_BUILD names the Release tree (default build-release in the checkout);
# the sets lie below TMPDIR (default /tmp). Needs arj, and for the ZIP
# benchmark zip and unzip. Timings are whole runs of each side, one after
# the other: on a loaded machine, read the load printed first.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=${BENCH_BUILD:-$here/build-release}
command -v arj >/dev/null || { echo "bench: arj is not installed" >&2; exit 2; }

echo "bench: building a Release tree in $build"
launcher=
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $launcher >/dev/null
cmake --build "$build" -j4 >/dev/null
bin=$build/bin

. "$here/bench/common.sh"
bench_work sakwator-bench
idle_pids=
cleanup() {
  for pid in $idle_pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

echo "bench: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(ls /proc | grep -c '^[0-9]') processes"

# line FIGURE SYSTEM RAW GOAL: times in seconds and their ratio; n/a where
# a side has no time (a program of another tree without that mode).
line() {
  awk -v f="$1" -v s="$2" -v r="$3" -v g="$4" 'BEGIN {
    if (s == "" || r == "")
      printf "%-66s n/a   (goal %s)\n", f, g
    else
      printf "%-66s system %8.3f s   raw %8.3f s   ratio %6.2f   (goal %s)\n", f, s, r, (r > 0 ? s / r : 0), g }'
}
# figure FIGURE VALUE UNIT NOTE: a figure of the system alone, or n/a.
figure() {
  awk -v f="$1" -v v="$2" -v u="$3" -v n="$4" 'BEGIN {
    if (v == "")
      printf "%-66s n/a   (%s)\n", f, n
    else
      printf "%-66s system %8.3f %-3s (%s)\n", f, v, u, n }'
}
# The descriptor's line N.
descriptor_line() { sed -n "${2}p" "$1" | tr -d '\r'; }

# hand_proof DIR: what the runner's proof does, by hand: NAME.sk3 unpacked
# apart and its files compared with those in DIR.
hand_proof() {
  mkdir "$1.proof"
  ln "$1/prog.sk3" "$1.proof/prog.sk3"
  (cd "$1.proof" && arj x -r -y prog.sk3 >/dev/null)
  diff -rq -x 'prog.sk*' -x lib -x prog.exe "$1" "$1.proof" >/dev/null
  rm -rf "$1.proof"
}

# Two of the processors this process may use, for the rows "2 cores"; none
# when it may use two or fewer.
two_cores=
if [ "$(nproc)" -gt 2 ] && command -v taskset >/dev/null; then
  two_cores=$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2]))')
fi
# on_two_cores COMMAND...: COMMAND in a subshell pinned to $two_cores, with
# everything it starts, the system's runs and the raw ones alike.
on_two_cores() {
  # shellcheck disable=SC2016
  (
    taskset -p -c "$two_cores" "$(exec sh -c 'echo $PPID')" >/dev/null
    "$@"
  )
}

# measure_set KEY LABEL GOAL_CREATION GOAL_CYCLE: the creation and the
# runner's cycle of the program folder app-KEY, each against the same work by
# hand, round by round. A goal "... in every run" is shown with the worst
# round's ratio.
measure_set() {
  key=$1 label=$2
  set_dir=$work/set-$key
  # Creation: the builder's creation with its packer waits and its proof
  # against the same two arj runs by hand (and with the proof by hand).
  : > "$work/create.txt"; : > "$work/create-raw.txt"; : > "$work/create-proof.txt"
  i=0
  while [ "$i" -lt "$rounds" ]; do
    rm -rf "$set_dir" "$work/hand"; cp -a "$work/app-$key" "$set_dir"; cp -a "$work/app-$key" "$work/hand"
    rm -f "$work/record"
    "$bin/bench_archive" create "$set_dir" prog "$work/record" 2>>"$work/errors" | awk '{ print $1 / 1000 }' >> "$work/create.txt"
    cp "$set_dir/prog.sk1" "$work/hand/"
    cp "$work/record.sk4" "$work/hand/prog.sk4"
    p1=$(sed -n 1p "$work/record"); p2=$(sed -n 2p "$work/record")
    start=$(now)
    # shellcheck disable=SC2086
    (set -f; cd "$work/hand" && arj $p1 >/dev/null && arj $p2 >/dev/null)
    since "$start" >> "$work/create-raw.txt"
    start=$(now)
    mkdir "$work/hand.proof"
    ln "$work/hand/prog.sk2" "$work/hand/prog.sk3" "$work/hand.proof/"
    (cd "$work/hand.proof" && arj x -r -y prog.sk2 >/dev/null && arj x -r -y prog.sk3 >/dev/null)
    diff -rq -x 'prog.sk*' "$work/hand" "$work/hand.proof" >/dev/null
    rm -rf "$work/hand.proof"
    awk -v p="$(since "$start")" -v r="$(tail -1 "$work/create-raw.txt")" 'BEGIN { print p + r }' >> "$work/create-proof.txt"
    i=$((i + 1))
  done
  create=$(median < "$work/create.txt")
  line "creation, $label" "$create" "$(median < "$work/create-raw.txt")" "$3"
  line "creation, $label, raw with the proof by hand" "$create" "$(median < "$work/create-proof.txt")" "none given"

  # The runner's cycle on the set against the same arj steps by hand.
  unpacked_only "$set_dir"
  rm -rf "$work/hand"
  d=$set_dir/prog.sk0
  unpack=$(descriptor_line "$d" 6)
  # What the runner's mark adds to line 4: the set's own archive of what never changes.
  repack="$(descriptor_line "$d" 4) -xprog.sk2"
  cp "$set_dir/prog.sk3" "$work/prog.sk3.orig"
  : > "$work/cycle.txt"; : > "$work/cycle-raw.txt"; : > "$work/cycle-proof.txt"
  i=0
  while [ "$i" -lt "$rounds" ]; do
    cp "$work/prog.sk3.orig" "$set_dir/prog.sk3"
    start=$(now)
    "$bin/odwijacz" "$d"
    since "$start" >> "$work/cycle.txt"
    left=$(ls "$set_dir" | tr '\n' ' ')
    [ "$left" = "prog.sk0 prog.sk1 prog.sk2 prog.sk3 " ] || { echo "bench: the runner left $left" >&2; exit 1; }

    cp "$work/prog.sk3.orig" "$set_dir/prog.sk3"
    start=$(now)
    # shellcheck disable=SC2086
    # prog.sk4 stands for the runner's mark of the run, the list that line 4
    # names and leaves out of the archive.
    (set -f; cd "$set_dir" && : > prog.sk4 && arj ${unpack}.sk2 >/dev/null && arj ${unpack}.sk3 >/dev/null &&
      ./prog.exe && arj $repack >/dev/null && rm prog.sk4)
    raw=$(since "$start")
    start=$(now)
    hand_proof "$set_dir"
    proof=$(since "$start")
    start=$(now)
    unpacked_only "$set_dir"
    delete=$(since "$start")
    awk -v a="$raw" -v b="$delete" 'BEGIN { print a + b }' >> "$work/cycle-raw.txt"
    awk -v a="$raw" -v b="$delete" -v p="$proof" 'BEGIN { print a + b + p }' >> "$work/cycle-proof.txt"
    i=$((i + 1))
  done
  cycle=$(median < "$work/cycle.txt")
  goal=$4
  case $goal in
  *"every run"*)
    worst=$(paste "$work/cycle.txt" "$work/cycle-raw.txt" | awk '$2 > 0 && $1 / $2 > w { w = $1 / $2 } END { printf "%.2f", w }')
    goal="$goal; worst round $worst" ;;
  esac
  line "runner cycle, $label (proof on)" "$cycle" "$(median < "$work/cycle-raw.txt")" "$goal"
  line "runner cycle, $label, raw with the proof by hand" "$cycle" "$(median < "$work/cycle-proof.txt")" "none given"
}

# bench_set KEY LABEL FILES MEGABYTES GOAL_CREATION GOAL_CYCLE GOAL_CYCLE_2:
# the program folder app-KEY made, then measured on all processors and, where
# there are more, on two (GOAL_CYCLE_2 the cycle's goal there).
bench_set() {
  echo "bench: making the set of $2"
  # The program changes one file, so that both sides re-pack it.
  make_app "$work/app-$1" "$3" "$4" "echo ran >> save/zmiana.txt"
  measure_set "$1" "$2" "$5" "$6"
  if [ -n "$two_cores" ]; then on_two_cores measure_set "$1" "$2, 2 cores" "$5" "$7"; fi
}

# BENCH_CYCLES_ONLY=1: only the sets of 2,000 and 20,000 files (creation
# and the runner's cycle with its proof), as when a change of the proof is
# measured before and after.
sets() {
  if [ -z "${BENCH_CYCLES_ONLY:-}" ]; then
    bench_set small "20 files / 1 MB" 20 1 "<= 2.0" "<= 2.0 in every run" "<= 2.0 in every run"
  fi
  bench_set medium "2,000 files / 50 MB" 2000 50 "<= 1.25" "<= 1.10" "<= 1.15"
  bench_set large "20,000 files / 100 MB" 20000 100 "<= 1.25" "<= 1.10" "<= 1.15"
}
sets
if [ -n "${BENCH_CYCLES_ONLY:-}" ]; then exit 0; fi

# The runner's peak memory (its VmHWM, from /usr/bin/time) over a whole
# cycle of a 100,000-file / 100 MB set, and of the 20-file set: what Qt and
# the program take whatever the set.
if [ -x /usr/bin/time ]; then
  echo "bench: making the set of 100,000 files / 100 MB"
  make_app "$work/set-huge" 100000 100 "exit 0"
  "$bin/bench_archive" create "$work/set-huge" prog "$work/record-huge" >/dev/null 2>>"$work/errors"
  unpacked_only "$work/set-huge"
  peak_mib() {
    /usr/bin/time -f %M -o "$work/peak.txt" "$bin/odwijacz" "$1/prog.sk0"
    awk '{ printf "%.1f\n", $1 / 1024 }' "$work/peak.txt"
  }
  printf '%-66s system %8.1f MiB (goal <= 50 MiB)\n' "runner peak memory, 100,000 files" "$(peak_mib "$work/set-huge")"
  printf '%-66s system %8.1f MiB (Qt and the program alone)\n' "runner peak memory, 20 files" "$(peak_mib "$work/set-small")"
  rm -rf "$work/set-huge"
else
  echo "bench: /usr/bin/time is missing: no peak memory"
fi

# Deletion of an unpacked copy of 20,000 files: the runner's against rm -rf.
: > "$work/delete.txt"; : > "$work/delete-raw.txt"
i=0
while [ "$i" -lt "$rounds" ]; do
  rm -rf "$work/del-a" "$work/del-b"
  cp -a "$work/app-large" "$work/del-a"
  cp -a "$work/app-large" "$work/del-b"
  sync
  # Turn about, so that neither side always comes first after the copies.
  if [ $((i % 2)) -eq 1 ]; then
    start=$(now); rm -rf "$work/del-b/lib" "$work/del-b/save" "$work/del-b/prog.exe"; since "$start" >> "$work/delete-raw.txt"
  fi
  "$bin/bench_archive" delete "$work/del-a" | awk '{ print $1 / 1000 }' >> "$work/delete.txt"
  if [ $((i % 2)) -eq 0 ]; then
    start=$(now); rm -rf "$work/del-b/lib" "$work/del-b/save" "$work/del-b/prog.exe"; since "$start" >> "$work/delete-raw.txt"
  fi
  i=$((i + 1))
done
line "deletion, 20,000 files, against rm -rf" "$(median < "$work/delete.txt")" "$(median < "$work/delete-raw.txt")" "<= 1.1"
# The same deletion in system calls, which a busy disk does not blur.
if command -v strace >/dev/null; then
  calls() { awk '$NF ~ /^(unlink|unlinkat|rmdir|newfstatat|fstatat|stat|lstat|fstat|chmod|fchmod|openat|open|getdents64|close)$/ { n += $4 } END { print n }' "$1"; }
  rm -rf "$work/del-a" "$work/del-b"
  cp -a "$work/app-large" "$work/del-a"
  cp -a "$work/app-large" "$work/del-b"
  strace -f -c -o "$work/strace-a" "$bin/bench_archive" delete "$work/del-a" >/dev/null
  strace -f -c -o "$work/strace-b" rm -rf "$work/del-b/lib" "$work/del-b/save" "$work/del-b/prog.exe"
  awk -v a="$(calls "$work/strace-a")" -v b="$(calls "$work/strace-b")" 'BEGIN {
    printf "%-66s system %8.2f calls   raw %8.2f calls   (file calls per file, program start included)\n", "deletion, 20,000 files, against rm -rf", a / 20000, b / 20000 }'
fi

# CPU of the runner while its program sleeps, with 2,000 idle processes of the user.
echo "bench: starting 2,000 idle processes"
n=0
while [ "$n" -lt 2000 ]; do
  sleep 600 &
  idle_pids="$idle_pids $!"
  n=$((n + 1))
done
idle_app=$work/idle
make_app "$idle_app" 20 1 "sleep 6"
(cd "$idle_app" && "$bin/bench_archive" create "$idle_app" prog "$work/idle-record" >/dev/null 2>>"$work/errors")
unpacked_only "$idle_app"
"$bin/odwijacz" "$idle_app/prog.sk0" &
runner=$!
sleep 1.5
# Time on a CPU in nanoseconds of all its threads, from the scheduler's own count.
cpu_ns() { cat "/proc/$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%d\n", n }'; }
t0=$(cpu_ns "$runner"); start=$(now)
sleep 4
t1=$(cpu_ns "$runner"); span=$(since "$start")
wait "$runner"
awk -v a="$t0" -v b="$t1" -v s="$span" 'BEGIN {
  printf "%-66s system %8.4f %% of a core over %.1f s   (goal <= 0.3 %%)\n", "CPU while waiting, 2,000 idle processes", (b - a) / 1e9 / s * 100, s }'
# The same while the program has ended and a process outside the run (a
# server, not the runner's child) keeps a file of the folder open; then the
# time from that process's end to the runner's.
held_app=$work/held
make_app "$held_app" 20 1 "touch $work/held-started; while [ ! -e $work/held-open ]; do sleep 0.02; done"
(cd "$held_app" && "$bin/bench_archive" create "$held_app" prog "$work/held-record" >/dev/null 2>>"$work/errors")
unpacked_only "$held_app"
sh -c "while [ ! -e $work/held-started ]; do sleep 0.02; done; exec 3< $held_app/prog.exe; touch $work/held-open; exec sleep 600" &
holder=$!
idle_pids="$idle_pids $holder"
"$bin/odwijacz" "$held_app/prog.sk0" &
runner=$!
while [ ! -e "$work/held-open" ]; do sleep 0.05; done
sleep 1.5
t0=$(cpu_ns "$runner"); start=$(now)
sleep 4
t1=$(cpu_ns "$runner"); span=$(since "$start")
kill "$holder"; wait "$holder" 2>/dev/null || true
start=$(now)
wait "$runner"
left=$(since "$start")
awk -v a="$t0" -v b="$t1" -v s="$span" -v l="$left" 'BEGIN {
  printf "%-66s system %8.4f %% of a core over %.1f s   (goal <= 0.3 %%)\n", "CPU while a server holds a file, 2,000 idle", (b - a) / 1e9 / s * 100, s
  printf "%-66s system %8.3f s   (goal <= 1 s; re-pack, proof and deletion included)\n", "end after the last process left the folder", l }'
"$bin/bench_archive" count 20 | awk '{
  printf "%-66s system %8.3f ms  raw %8.3f ms  ratio %6.2f   (a pass over /proc, %d entries)\n", "instance count after its program ended", $1, $2, $1 / $2, $3 }'
for pid in $idle_pids; do kill "$pid" 2>/dev/null || true; done
for pid in $idle_pids; do wait "$pid" 2>/dev/null || true; done
idle_pids=

# The builder's lists: 100,000 entries listed into the window shown, against
# reading the folder alone; one entry moved between lists of 100,000 (the
# median of 10 entries over the list, each moved there and back, until
# drawn); "move all" with 30,000 entries.
mkdir "$work/list-100k" "$work/list-30k"
python3 - "$work/list-100k" 100000 "$work/list-30k" 30000 <<'PY'
import os, sys
for folder, count in ((sys.argv[1], int(sys.argv[2])), (sys.argv[3], int(sys.argv[4]))):
    for i in range(count):
        open(os.path.join(folder, f"plik{i:06}.dat"), "w").close()
PY
: > "$work/list.txt"; : > "$work/list-raw.txt"; : > "$work/move-one.txt"; : > "$work/move.txt"
i=0
while [ "$i" -lt "$rounds" ]; do
  (cd "$work/list-100k" && "$bin/bench_builder" list 2>/dev/null) | awk '{ print $1 / 1000 }' >> "$work/list.txt"
  start=$(now)
  ls -f "$work/list-100k" >/dev/null
  since "$start" >> "$work/list-raw.txt"
  (cd "$work/list-100k" && "$bin/bench_builder" move 10 2>/dev/null) | awk '{ print $1 }' >> "$work/move-one.txt"
  (cd "$work/list-30k" && "$bin/bench_builder" moveall 2>/dev/null) | awk '{ print ($1 > $2 ? $1 : $2) / 1000 }' >> "$work/move.txt"
  i=$((i + 1))
done
line "listing 100,000 entries to the window shown" "$(median < "$work/list.txt")" "$(median < "$work/list-raw.txt")" "<= 0.15 s; raw: ls -f"
figure "moving one entry between lists of 100,000" "$(median < "$work/move-one.txt")" ms "goal <= 1 ms; the median move"
figure "move all, 30,000 entries" "$(median < "$work/move.txt")" s "goal <= 0.3 s; the slower of 306 and 307"

# Start-up of the builder to its window drawn, against the same widgets in a
# plain Qt window (bench_widgets) and, for information, a Qt hello-world; in
# turn, ten times a round: each run is short and the machine noisy.
: > "$work/start.txt"; : > "$work/widgets.txt"; : > "$work/hello.txt"
mkdir -p "$work/empty"
i=0
while [ "$i" -lt $((rounds * 10)) ]; do
  start=$(now); (cd "$work/empty" && "$bin/bench_builder" startup >/dev/null 2>&1); since "$start" >> "$work/start.txt"
  start=$(now); (cd "$work/empty" && "$bin/bench_widgets" >/dev/null 2>&1); since "$start" >> "$work/widgets.txt"
  start=$(now); "$bin/bench_hello" >/dev/null 2>&1; since "$start" >> "$work/hello.txt"
  i=$((i + 1))
done
line "builder start-up against the same widgets" "$(median < "$work/start.txt")" "$(median < "$work/widgets.txt")" "<= 1.05"
line "builder start-up against a Qt hello-world" "$(median < "$work/start.txt")" "$(median < "$work/hello.txt")" "none; information"
[ -s "$work/errors" ] && { echo "bench: messages of the runs:"; sort -u "$work/errors"; }

# The other benchmarks, on the same tree: the ZIP cycle on a small program
# folder, where the runner's own waits weigh most, a large one and one of
# 20,000 mixed files; the proof.
"$here/bench/zip_cycle.sh" "$build" 5 1
"$here/bench/zip_cycle.sh" "$build" 3 5
"$here/bench/zip_cycle.sh" "$build" 5 mixed
"$here/bench/proof.sh" "$build"
