#!/usr/bin/env bash
# Inflate benchmark (not a test): a deflated entry of 1 MB (text, and
# incompressible bytes) read through InflatingInputStream in 4 KB requests,
# from an array and from a stream source, against zlib's inflate called
# from C on the same data with the same buffer sizes, under the same qemu,
# run alternately (see bench/README.md).
#
#   bench/inflate.sh [runs] [rounds per run] [passes per round]   (defaults 3, 5, 20)
#
# The build lives in build-bench-inflate/ (TORV_PROGRAM_BUILD_DIR moves it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
rounds=${2:-5}
passes=${3:-20}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ && "$rounds" =~ ^[1-9][0-9]?$ && "$passes" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/inflate.sh [runs] [rounds per run] [passes per round]" >&2
  exit 2
fi
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench-inflate}
"$top/tools/setup.sh" "$build"
log="$build/bench-inflate-build.log"
if ! { cmake -S "$top" -B "$build" -DTORV_PROGRAM_SOURCES="$top/bench/inflate/java" \
  && cmake --build "$build" --target torv_program; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
sysroot=$build/sysroot
mkdir -p "$build/bench-c"
arm-linux-gnueabi-gcc -std=c11 -O2 -march=armv5te -marm -mfloat-abi=soft -static \
  -I"$sysroot/usr/include" -I"$sysroot/usr/include/arm-linux-gnueabi" \
  -o "$build/bench-c/inflate_bench" "$top/bench/inflate/inflate_bench.c" "$sysroot/usr/lib/arm-linux-gnueabi/libz.a"

export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
python3 "$top/classlib/tests/zip/make_zip_fixtures.py" "$TORV_DEVICE_ROOT/zipbench"

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $runs runs of $rounds rounds of $passes passes, medians of a round in ms; $(qemu-arm --version | head -1)"
printf '%-6s %-4s %9s %9s %9s %9s %9s %9s  %s\n' entry run "java arr" "c arr" "arr/c" "java str" "c str" "str/c" checksum
for entry in text noise; do
  for run in $(seq 1 "$runs"); do
    java=$(qemu-arm -cpu arm926 "$build/tools/program/torv_program" -heapsize 4M com.torv.io.InflateBench \
      "\\zipbench\\$entry.z" "$rounds" "$passes")
    c=$(qemu-arm -cpu arm926 "$build/bench-c/inflate_bench" "$TORV_DEVICE_ROOT/zipbench/$entry.z" "$rounds" "$passes")
    python3 - "$entry" "$run" "$java" "$c" <<'PY'
import sys
entry, run, java, c = sys.argv[1:]
j = java.split("[JAVA]")[-1].split()
k = c.split()
jv = dict(zip(j[0::2], j[1::2]))
kv = dict(zip(k[0::2], k[1::2]))
ok = "ok" if jv["checksum"] == kv["checksum"] and jv["bytes"] == kv["bytes"] else "DIFFERS"
ratio = lambda a, b: "%.2f" % (int(a) / max(int(b), 1))
print("%-6s %-4s %9s %9s %9s %9s %9s %9s  %s %s" % (entry, run, jv["array_ms"], kv["array_ms"],
      ratio(jv["array_ms"], kv["array_ms"]), jv["stream_ms"], kv["stream_ms"],
      ratio(jv["stream_ms"], kv["stream_ms"]), jv["checksum"], ok))
PY
  done
done
