#!/usr/bin/env bash
# UTF-8 benchmark (not a test): 1 MB of mixed text (one- to four-byte
# forms) decoded by new String(bytes, "UTF-8") and by an InputStreamReader
# into a char array, against the same decoding loop in C on the same bytes,
# under the same qemu, run alternately (see bench/README.md).
#
#   bench/utf8.sh [runs] [passes per run]   (defaults 3, 5)
#
# The build lives in build-bench-utf8/ (TORV_PROGRAM_BUILD_DIR moves it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
passes=${2:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ && "$passes" =~ ^[1-9][0-9]?$ ]]; then
  echo "usage: bench/utf8.sh [runs] [passes per run]" >&2
  exit 2
fi
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench-utf8}
"$top/tools/setup.sh" "$build"
log="$build/bench-utf8-build.log"
if ! { cmake -S "$top" -B "$build" -DTORV_PROGRAM_SOURCES="$top/bench/utf8/java" \
  && cmake --build "$build" --target torv_program; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
mkdir -p "$build/bench-c"
arm-linux-gnueabi-gcc -std=c11 -O2 -march=armv5te -marm -mfloat-abi=soft -static \
  -o "$build/bench-c/utf8_bench" "$top/bench/utf8/utf8_bench.c"
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
mkdir -p "$TORV_DEVICE_ROOT"

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $runs runs of $passes passes over 1 MB; $(qemu-arm --version | head -1)"
printf '%-4s %9s %9s %9s %9s %9s %9s %9s  %s\n' run "string ms" "reader ms" "c ms" "string/c" "reader/c" \
  "str MB/s" "c MB/s" checksum
for run in $(seq 1 "$runs"); do
  java=$(qemu-arm -cpu arm926 "$build/tools/program/torv_program" -heapsize 8M bench.Utf8Bench "$passes")
  c=$(qemu-arm -cpu arm926 "$build/bench-c/utf8_bench" "$passes")
  python3 - "$run" "$passes" "$java" "$c" <<'PY'
import sys
run, passes, java, c = sys.argv[1:]
j = java.split("[JAVA]")[-1].split()
k = c.split()
jv = dict(zip(j[0::2], j[1::2]))
kv = dict(zip(k[0::2], k[1::2]))
ok = "ok" if jv["checksum"] == kv["checksum"] and jv["chars"] == kv["chars"] else "DIFFERS"
s, r, cm = int(jv["string_ms"]), int(jv["reader_ms"]), max(int(kv["c_ms"]), 1)
rate = lambda ms: "%.1f" % (int(passes) * 1000.0 / max(ms, 1))
print("%-4s %9d %9d %9d %9.2f %9.2f %9s %9s  %s %s" % (run, s, r, cm, s / cm, r / cm, rate(s), rate(cm),
      jv["checksum"], ok))
PY
done
