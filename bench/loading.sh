#!/usr/bin/env bash
# Benchmark (not a test): the kernels of bench/java loaded at run time
# through the archive road against the same kernels compiled into the
# image, alternately under the same qemu, several times; prints the median
# ratio per kernel, the time to the first line split into reading the
# archive, defining, preparing, verifying and compiling, and the bytecode
# bytes compiled per second, on the kernels and on generated suites of
# 100 KB and 1 MB (see bench/README.md).
#
#   bench/loading.sh [runs]          (default 5)
#
# Builds in build-bench/ (the image side, as bench/run.sh) and
# build-bench-loading/ (the road side: a program whose only class times the
# road's phases); TORV_PROGRAM_BUILD_DIR moves the first, TORV_LOADING_BUILD_DIR the second.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/loading.sh [runs]" >&2
  exit 2
fi
image_build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench}
road_build=${TORV_LOADING_BUILD_DIR:-$top/build-bench-loading}
for build in "$image_build" "$road_build"; do
  "$top/tools/setup.sh" "$build"
done
log="$road_build/bench-build.log"
if ! { cmake -S "$top" -B "$image_build" -DTORV_PROGRAM_SOURCES="$top/bench/java" \
  && cmake --build "$image_build" --target torv_program \
  && cmake -S "$top" -B "$road_build" -DTORV_PROGRAM_SOURCES="$top/bench/loading" \
  && cmake --build "$road_build" --target torv_program system_classes classcheck; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# The kernels as a suite would ship them: compiled and preverified like our
# classes, packed by the JDK's jar. The runtime's own packages stay out (a
# suite may not define them): the "files" kernel, which is one, is left out.
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$road_build/device}
work="$TORV_DEVICE_ROOT/loading-bench"
rm -rf "$work"
mkdir -p "$work/classes"
find "$top/bench/java" -name '*.java' > "$work/sources.txt"
"$top/cmake/compile-cldc.sh" "$work/build" "$work/preverified.jar" "$work/sources.txt" \
  "$road_build/tools/classcheck/classcheck.jar" "$road_build/image/system_classes.jar" >> "$log" 2>&1
(cd "$work/classes" && jar --extract --file "$work/preverified.jar" && rm -rf META-INF com)
jar --create --file "$work/kernels.jar" -C "$work/classes" .

# The generated suites of 100 KB and 1 MB of bytecode (seed 1), whose compile rate is the compiler's own:
# on the kernels' 3 KB the first load's compile phase is mostly the emulator translating the compiler.
suites=()
for kb in 100 1000; do
  python3 "$top/bench/suitegen/suitegen.py" --build "$road_build" --kb "$kb" --out "$work/s$kb.jar" --seed 1 >> "$log" 2>&1
  suites+=(--suite "loading-bench/s$kb.jar")
done

exec python3 "$top/bench/loading.py" --runs "$runs" --image "$image_build/tools/program/torv_program" \
  --road "$road_build/tools/program/torv_program" --archive loading-bench/kernels.jar "${suites[@]}"
