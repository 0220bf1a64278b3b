# Shared by the bench scripts (sourced): the work folder with the programs'
# own XDG folders, offscreen.
#
#   bench_work NAME   makes $work below TMPDIR and points the XDG folders into it
bench_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=offscreen
  # The generators' helper module (bench/filler.py).
  export PYTHONPATH="$here/bench${PYTHONPATH:+:$PYTHONPATH}"
}
