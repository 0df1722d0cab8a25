#!/usr/bin/env bash
# Runs a program of tests/programs in its torv under qemu and checks it as a
# user would see it: the exit status, and when an expected file is given,
# standard output byte for byte.
#
#   run_program.sh <torv> <exit status> <expected stdout file or -> [torv arguments...]
set -uo pipefail
torv=$1 status=$2 expected=$3
shift 3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
qemu-arm -cpu arm926 "$torv" "$@" > "$out"
got=$?
fail=0
if [ "$got" != "$status" ]; then
  echo "exit status $got, expected $status"
  fail=1
fi
if [ "$expected" != "-" ] && ! cmp -s "$out" "$expected"; then
  echo "standard output differs from $(basename "$expected"):"
  head -c 2000 "$out" | od -c | head -20
  fail=1
fi
[ "$fail" = 0 ] && head -c 2000 "$out"
exit $fail
