#!/bin/sh
# Every bug of tools/mutations.txt still applies: its expression changes
# exactly one line of its file, so a change of the code that moves the
# line is noticed here rather than at the next review's mutation run.
tree=${1:-.}
list=$tree/tools/mutations.txt
status=0
grep -vE '^#|^$' "$list" | while read -r name file expr; do
  if [ ! -f "$tree/$file" ]; then
    echo "$name: $file is not there"
    exit 1
  fi
  changed=$(sed -E "$expr" "$tree/$file" | diff - "$tree/$file" | grep -c '^<')
  if [ "$changed" != 1 ]; then
    echo "$name: changes $changed lines of $file, not one"
    exit 1
  fi
done || status=1
exit $status
