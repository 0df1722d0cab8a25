#!/usr/bin/env bash
# Runs one misuse of the checked native interface in the test image's torv
# under qemu and checks that the process ended with the fatal-error status
# and the misuse's message (and, when given, a further text the process
# printed on either stream: the console carries System.err).
#
#   run_misuse.sh <torv> <case> <fatal message> [other stderr line]
set -uo pipefail
torv=$1 case=$2 message=$3 other=${4:-}
err=$(mktemp) out=$(mktemp)
trap 'rm -f "$err" "$out"' EXIT
qemu-arm -cpu arm926 "$torv" torvtest.natives.CheckedServicesTests "$case" > "$out" 2> "$err"
got=$?
fail=0
if [ "$got" != 70 ]; then
  echo "exit status $got, expected 70 (fatal error)"
  fail=1
fi
if ! grep -qxF "KRX_os_fatalError: $message" "$err"; then
  echo "no fatal message \"$message\""
  fail=1
fi
if [ -n "$other" ] && ! grep -qF "$other" "$out" "$err"; then
  echo "the output lacks \"$other\""
  fail=1
fi
if [ "$fail" != 0 ]; then
  echo "--- stdout"; head -c 2000 "$out"
  echo "--- stderr"; head -c 2000 "$err"
fi
exit $fail
