#!/usr/bin/env bash
# Runs one lifecycle program under qemu and compares its exit status and
# its standard output with the expected file, leaving out the task
# manager's list of running MIDlets, which a host step may or may not
# catch on the screen.
#
#   run_lifecycle.sh <torv> <exit status> <expected stdout file> [torv arguments...]
set -uo pipefail
torv=$1 status=$2 expected=$3
shift 3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
qemu-arm -cpu arm926 "$torv" "$@" | grep -v -e '^\[JAVA\]Running MIDlets$' -e '^\[JAVA\]\[[0-9]\] ' > "$out"
got=${PIPESTATUS[0]}
fail=0
if [ "$got" != "$status" ]; then
  echo "exit status $got, expected $status"
  fail=1
fi
if ! cmp -s "$out" "$expected"; then
  echo "standard output differs from $(basename "$expected"):"
  diff "$expected" "$out" | head -40
  fail=1
fi
[ "$fail" = 0 ] && cat "$out"
exit $fail
