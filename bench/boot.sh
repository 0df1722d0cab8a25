#!/usr/bin/env bash
# Start-up benchmark (not a test): the time from process start to the first
# line a Java program prints, and the heap in use once the runtime has booted,
# over several runs under qemu.
#
#   bench/boot.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
# Builds the probe's image (and everything it needs) once.
"$top/tools/run-java" "$top/bench/boot" BootProbe > /dev/null
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-program}
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  first=""
  heap=""
  while IFS= read -r line; do
    if [ -z "$first" ]; then first=$(( ($(date +%s%N) - start) / 1000000 )); fi
    case "$line" in "[JAVA]heap in use"*) heap=${line#"[JAVA]"} ;; esac
  done < <(qemu-arm -cpu arm926 "$build/tools/program/torv_program" BootProbe)
  echo "run $i: first Java line after ${first} ms; ${heap}"
done
