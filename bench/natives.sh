#!/usr/bin/env bash
# Native-interface benchmark (not a test): event words through a Java queue
# from 4 producer threads, blocking-native round trips and upcalls, each
# against its C anchor in the same run (bench/natives/).
#
#   bench/natives.sh [runs]      (default 3)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench-natives}
"$top/tools/setup.sh" "$build"
log="$build/bench-build.log"
if ! { cmake -S "$top" -B "$build" -DTORV_PROGRAM_SOURCES="$top/bench/natives/java" \
  -DTORV_PROGRAM_NATIVE_TABLE="$top/bench/natives/natives.txt" \
  -DTORV_PROGRAM_NATIVE_SOURCES="$top/bench/natives/bench_natives.cpp" \
  && cmake --build "$build" --target torv_program; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
mkdir -p "$TORV_DEVICE_ROOT"
for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  qemu-arm -cpu arm926 "$build/tools/program/torv_program" -heapsize 4M benchnatives.Main
done
