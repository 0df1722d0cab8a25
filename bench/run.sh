#!/usr/bin/env bash
# Benchmark suite (not a test): each kernel as compiled Java on the runtime
# and as C from the same cross compiler, run alternately under the same qemu,
# several times; prints a table of medians (see bench/README.md).
#
#   bench/run.sh [runs]          (default 5)
#
# The build lives in build-bench/ (TORV_PROGRAM_BUILD_DIR moves it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/run.sh [runs]" >&2
  exit 2
fi
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench}

# The Java kernels, built into one image as tools/run-java builds a program.
# The image is removed first so that the image builder runs again and its
# report (code size, bytecode compiled, time) can be read from the build log.
"$top/tools/setup.sh" "$build"
log="$build/bench-build.log"
if ! { cmake -S "$top" -B "$build" -DTORV_PROGRAM_SOURCES="$top/bench/java" \
  && rm -f "$build/tools/program/program_image/image.bin" \
  && cmake --build "$build" --target torv_program; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# The C kernels, one program taking the kernel's name.
mkdir -p "$build/bench-c"
arm-linux-gnueabi-gcc -std=c11 -O2 -march=armv5te -marm -mfloat-abi=soft -static \
  -o "$build/bench-c/bench_c" "$top"/bench/c/*.c

export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
mkdir -p "$TORV_DEVICE_ROOT"
exec python3 "$top/bench/measure.py" --runs "$runs" \
  --java "$build/tools/program/torv_program" --c "$build/bench-c/bench_c" --build-log "$log"
