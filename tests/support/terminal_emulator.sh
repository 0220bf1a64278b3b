#!/bin/sh
# A terminal emulator for tests, named by $TERMINAL: "-e PROGRAM" runs
# PROGRAM on a pseudo-terminal of its own (script from util-linux) and types
# the line $SK_TERMINAL_LINE into it. Each start adds its directory and
# arguments to $0.args.
printf '%s %s\n' "$PWD" "$*" >> "$0.args"
[ "$1" = "-e" ] && [ $# -eq 2 ] || exit 64
printf '%s\n' "$SK_TERMINAL_LINE" | exec script -qec "'$2'" /dev/null
