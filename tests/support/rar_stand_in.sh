#!/bin/sh
# Stands in for RARLAB's rar and unrar (by the name it is called under):
# appends its arguments, one line per run, to "$0.args", then does the work
# with pkzip or pkunzip from $SK_FRONT_ENDS (else from PATH), so that the
# RAR command lines are run on machines without RAR.
printf '%s\n' "$*" >> "$0.args"
front=${SK_FRONT_ENDS:+$SK_FRONT_ENDS/}
name=$(basename "$0")
command=$1
shift
case "$name:$command" in
    rar:a|rar:u)
        [ "$command" = u ] && set -- -u "$@" || set -- -a "$@"
        ;;
    unrar:x)
        set -- -e -d "$@"
        ;;
    *) echo "$name stand-in: unknown command $command" >&2; exit 7 ;;
esac
# The switches one by one: RAR's into the front end's, the rest as it is.
for arg in "$@"; do
    shift
    case "$arg" in
        -m0) set -- "$@" -e0 ;;
        -m1) set -- "$@" -es ;;
        -m2) set -- "$@" -ef ;;
        -m3|-m4) set -- "$@" -en ;;
        -m5) set -- "$@" -ex ;;
        -dh) set -- "$@" -whs ;;
        -ed) ;;
        -r) [ "$name" = rar ] && set -- "$@" -r -P ;;
        -o+) set -- "$@" -o ;;
        *) set -- "$@" "$arg" ;;
    esac
done
[ "$name" = rar ] && exec "${front}pkzip" "$@"
exec "${front}pkunzip" "$@"
