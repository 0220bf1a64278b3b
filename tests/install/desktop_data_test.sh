#!/bin/sh
# What an installation gives the desktop and its users to read: the AppStream
# data, the desktop entries and the manual pages.
#   desktop_data_test.sh PREFIX
set -e
prefix=$1
share="$prefix/share"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
fail=0

# No reverse-DNS ids: the project has no domain of its own yet, so the ids
# are the desktop entries' names and the validator's warning about it is news.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$share/metainfo/sakwator.metainfo.xml" "$share/metainfo/odwijacz.metainfo.xml" >"$logs/appstream.log" 2>&1 ||
  { cat "$logs/appstream.log"; fail=1; }
for entry in sakwator odwijacz; do
  desktop-file-validate "$share/applications/$entry.desktop" || fail=1
done

# Each page in Polish and as the fallback of every other language: man shows
# it without a warning, mandb finds its name line, and every switch that the
# program's own usage text names is on the page.
for program in sakwator odwijacz pkzip pkunzip sakwator-regedit; do
  for page in "$share/man/pl/man1/$program.1" "$share/man/man1/$program.1"; do
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$logs/man.log") || fail=1
    [ ! -s "$logs/man.log" ] || { echo "$page:"; cat "$logs/man.log"; fail=1; }
    echo "$shown" | grep -q "^NAZWA" || { echo "$page: no NAZWA section"; fail=1; }
    lexgrog "$page" >/dev/null || { echo "$page: no name line that mandb reads"; fail=1; }
  done
done
for program in pkzip pkunzip; do
  page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/pl/man1/$program.1")
  for switch in $("$prefix/bin/$program" 2>&1 | grep -o -- ' --*[A-Za-z][A-Za-z0-9]*' | sed 's/^ \(--*[A-Za-z][a-z0-9]*\).*/\1/'); do
    echo "$page" | grep -q -- "$switch" || { echo "$program.1 does not describe $switch"; fail=1; }
  done
done
exit $fail
