#!/usr/bin/env bash
# Benchmark (not a test): the kernels of bench/java as a suite compiled
# into its image ("torv -compile") and run from it ("torv -image"), against
# the same kernels compiled into the built-in image, alternately under the
# same qemu: compile time and bytecode bytes per second, image size, load
# time against the compile time, and the ratio per kernel (see
# bench/README.md).
#
#   bench/suite_images.sh [runs]          (default 3)
#
# Builds in build-bench/ (the image side, as bench/run.sh) and
# build-bench-suite/ (the standard torv); TORV_PROGRAM_BUILD_DIR moves the
# first, TORV_SUITE_BUILD_DIR the second.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/suite_images.sh [runs]" >&2
  exit 2
fi
image_build=${TORV_PROGRAM_BUILD_DIR:-$top/build-bench}
suite_build=${TORV_SUITE_BUILD_DIR:-$top/build-bench-suite}
for build in "$image_build" "$suite_build"; do
  "$top/tools/setup.sh" "$build"
done
log="$suite_build/bench-build.log"
mkdir -p "$suite_build"
if ! { cmake -S "$top" -B "$image_build" -DTORV_PROGRAM_SOURCES="$top/bench/java" \
  && cmake --build "$image_build" --target torv_program \
  && cmake -S "$top" -B "$suite_build" \
  && cmake --build "$suite_build" --target torv system_classes classcheck; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# The kernels as a suite ships them (less "files", whose class is in a
# runtime package no suite may define), packed by the JDK's jar.
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$suite_build/device}
export TORV_IMAGE_KEY=${TORV_IMAGE_KEY:-$suite_build/keys/image.key}
work="$TORV_DEVICE_ROOT/suite-bench"
rm -rf "$work"
mkdir -p "$work/classes"
find "$top/bench/java" -name '*.java' > "$work/sources.txt"
"$top/cmake/compile-cldc.sh" "$work/build" "$work/preverified.jar" "$work/sources.txt" \
  "$suite_build/tools/classcheck/classcheck.jar" "$suite_build/image/system_classes.jar" >> "$log" 2>&1
(cd "$work/classes" && jar --extract --file "$work/preverified.jar" && rm -rf META-INF com)
jar --create --file "$work/kernels.jar" -C "$work/classes" .

exec python3 "$top/bench/suite_images.py" --runs "$runs" --image "$image_build/tools/program/torv_program" \
  --torv "$suite_build/torv" --root "$TORV_DEVICE_ROOT" --dir suite-bench
