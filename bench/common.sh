# Shared by the bench scripts (sourced): the work folder with the programs'
# own XDG folders, offscreen.
#
#   bench_work NAME   makes $work below TMPDIR and points the XDG folders into it
#   bench_needs NAME TOOL...   ends the script NAME unless every TOOL is built and arj is installed
#   now, since START, median   times in seconds and the median of a column
#   make_app DIR FILES MEGABYTES PROGRAM   a program folder (below)
#   unpacked_only DIR   removes all but the set files, as the runner's deletion
bench_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=offscreen
  # The generators' helper module (bench/filler.py).
  export PYTHONPATH="$here/bench${PYTHONPATH:+:$PYTHONPATH}"
}

bench_needs() {
  name=$1
  shift
  for tool in "$@"; do
    [ -x "$tool" ] || { echo "$name: $tool is missing; build first" >&2; exit 2; }
  done
  command -v arj >/dev/null || { echo "$name: arj is not installed" >&2; exit 2; }
}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.4f\n", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# make_app DIR FILES MEGABYTES PROGRAM: lib/ holds four fifths of the files
# (never changing, in folders of 100), save/ the rest; half text, half random.
make_app() {
  python3 - "$1" "$2" "$3" <<'PY'
import os, sys
from filler import Filler
app, files, mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
size = mb * 1_000_000 // files
fill = Filler(14)
def content(text):
    return fill.content(size, text)
lib = (files - 1) * 4 // 5
for i in range(files - 1):
    if i < lib:
        folder = os.path.join(app, "lib", f"part{i // 100:03}")
    else:
        folder = os.path.join(app, "save")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"file{i:05}.dat"), "wb") as f:
        f.write(content(i % 2 == 0))
PY
  printf '#!/bin/sh\n%s\n' "$4" > "$1/prog.exe"
  chmod 755 "$1/prog.exe"
  touch -d '-1 hour' "$1/prog.exe"
  find "$1" -type f -exec touch -d '-1 hour' {} +
}

# unpacked_only DIR: removes all but the set files, as the runner's deletion.
unpacked_only() { find "$1" -mindepth 1 -maxdepth 1 ! -name 'prog.sk[0-3]' -exec rm -rf {} +; }
