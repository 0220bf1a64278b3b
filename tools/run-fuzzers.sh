#!/bin/sh
# Runs every fuzz target for long, one after the other: SK_FUZZ_RUNS
# executions in all (10^7 when unset), shared by SK_FUZZ_JOBS processes
# (4 when unset), from its seeds and the corpus it grew so far. Findings
# and logs go to BUILD/tests/fuzz/long/TARGET/; a summary is printed.
#   SK_BUILD_DIR  the build folder, build/ when unset
#   $@            targets to run (all when none is named)
set -e
cd "$(dirname "$0")/.."
build=${SK_BUILD_DIR:-build}
runs=${SK_FUZZ_RUNS:-10000000}
jobs=${SK_FUZZ_JOBS:-4}
fuzzers="$build/tests/fuzz/fuzzers"
seeds="$build/bin/fuzz_seeds"
[ -x "$seeds" ] || { echo "no $seeds: build the fuzz targets first" >&2; exit 2; }
targets=${*:-$(cd "$fuzzers" && ls | grep -v '\.args$')}
for target in $targets; do
  work="$build/tests/fuzz/long/$target"
  mkdir -p "$work/corpus"
  rm -rf "$work/seeds" "$work"/fuzz-*.log
  "$seeds" "$target" "$work/seeds"
  start=$(date +%s)
  # Each job runs its share; -jobs keeps the logs apart.
  (cd "$work" && "$OLDPWD/$fuzzers/$target" $(cat "$OLDPWD/$fuzzers/$target.args") \
     -runs=$(( (runs + jobs - 1) / jobs )) -jobs="$jobs" -workers="$jobs" -timeout=10 \
     -artifact_prefix="$PWD/" corpus seeds >/dev/null 2>&1) || true
  seconds=$(( $(date +%s) - start ))
  done_runs=$(cat "$work"/fuzz-*.log | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{s += $1} END {print s + 0}')
  findings=$(ls "$work" | grep -c -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
  echo "$target: $done_runs executions in $seconds s, $findings findings"
done
