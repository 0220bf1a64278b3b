#!/bin/sh
# A packer that does the real work with arj and then fails as it is told.
#
# Each run appends its arguments, one line per run, to "$0.args". What it
# does comes from $SK_STAND_IN_MODE, else from the lines of "$0.mode": the
# first rule that fits the run. A rule is MODE, COMMAND:MODE (the
# command is the first argument, such as u or x) or ARCHIVE:MODE (the
# archive's name as the run gives it, such as TEST.sk2). Where it fails,
# arj's own words go nowhere: only what the mode says is written.
#   ok      arj with the arguments, its status
#   exit1   arj, then exit 1
#   exit2   arj, then exit 2
#   killed  arj, then SIGKILL of itself
#   speak   arj, then four lines on standard error (the third longer than
#           70 characters), then exit 18
#   half    arj, then the archive cut to half its size, exit 0
#   list    arj l in place of the command (nothing is packed), its status
#   none    nothing at all, exit 0
#   hold    waits until "$0.go" exists (it touches "$0.held" first), then ok
printf '%s\n' "$*" >> "$0.args"

# The archive: the first argument after the command that is no switch.
archive=
shift_done=0
for arg in "$@"; do
    if [ $shift_done -eq 0 ]; then shift_done=1; continue; fi
    case "$arg" in
        -*) ;;
        *) archive=$arg; break ;;
    esac
done

rules=${SK_STAND_IN_MODE:-}
if [ -z "$rules" ] && [ -f "$0.mode" ]; then
    rules=$(cat "$0.mode")
fi
mode=ok
for rule in $rules; do
    case "$rule" in
        *:*) if [ "${rule%%:*}" = "$1" ] || [ "${rule%%:*}" = "$archive" ]; then mode=${rule#*:}; break; fi ;;
        *) mode=$rule; break ;;
    esac
done

case "$mode" in
    hold)
        : > "$0.held"
        n=0
        while [ ! -e "$0.go" ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n + 1)); done
        exec arj "$@" ;;
    ok) exec arj "$@" ;;
    exit1) arj "$@" > /dev/null 2>&1; exit 1 ;;
    exit2) arj "$@" > /dev/null 2>&1; exit 2 ;;
    killed) arj "$@" > /dev/null 2>&1; kill -KILL $$ ;;
    speak)
        arj "$@" > /dev/null 2>&1
        printf '%s\n' "stand-in: pierwszy wiersz" "stand-in: drugi wiersz" \
            "stand-in: dowiązanie lock nie prowadzi do żadnego pliku, usuń je albo wskaż mu plik" \
            "stand-in: koniec" >&2
        exit 18 ;;
    half)
        arj "$@"
        status=$?
        if [ -n "$archive" ] && [ -f "$archive" ]; then
            size=$(wc -c < "$archive")
            truncate -s $((size / 2)) "$archive"
        fi
        exit $status ;;
    list) shift; exec arj l "$@" ;;
    none) exit 0 ;;
    *) echo "stand-in packer: unknown mode $mode" >&2; exit 99 ;;
esac
