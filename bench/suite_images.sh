#!/usr/bin/env bash
# Benchmark (not a test): compiled suite images under qemu. Generated suites
# of 100 KB and 1 MB of bytecode (bench/suitegen, seed 1) compiled into
# images: compile time and bytecode bytes per second, image size, peak heap
# while compiling, load time against compile time; then the kernels of
# bench/java compiled into a suite image and run from it, against the same
# kernels in the built-in image, alternately (see bench/README.md).
#
#   bench/suite_images.sh [runs]          (default 3)
#
# Builds in build-bench-images/ (TORV_IMAGES_BUILD_DIR moves it) a program
# holding the kernels and the timing program bench/suiteimages.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/suite_images.sh [runs]" >&2
  exit 2
fi
build=${TORV_IMAGES_BUILD_DIR:-$top/build-bench-images}
"$top/tools/setup.sh" "$build"
# One program folder: the kernels and the timing program side by side.
sources="$build/bench-program"
rm -rf "$sources"
mkdir -p "$sources"
cp -r "$top/bench/java/." "$top/bench/suiteimages/." "$sources/"
log="$build/bench-build.log"
if ! { cmake -S "$top" -B "$build" -DTORV_PROGRAM_SOURCES="$sources" \
  && cmake --build "$build" --target torv_program system_classes classcheck; } > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
export TORV_IMAGE_KEY=${TORV_IMAGE_KEY:-$build/image-key/image.key}
mkdir -p "$(dirname "$TORV_IMAGE_KEY")"
work="$TORV_DEVICE_ROOT/images-bench"
rm -rf "$work"
mkdir -p "$work/classes"
for kb in 100 1024; do
  python3 "$top/bench/suitegen/suitegen.py" --build "$build" --kb "$kb" --out "$work/s$kb.jar" --seed 1
done
# The kernels as a suite would ship them (as bench/loading.sh packs them):
# the runtime's own packages and the timing program stay out.
find "$top/bench/java" -name '*.java' > "$work/sources.txt"
"$top/cmake/compile-cldc.sh" "$work/build" "$work/preverified.jar" "$work/sources.txt" \
  "$build/tools/classcheck/classcheck.jar" "$build/image/system_classes.jar" >> "$log" 2>&1
(cd "$work/classes" && jar --extract --file "$work/preverified.jar" && rm -rf META-INF com)
jar --create --file "$work/kernels.jar" -C "$work/classes" .

exec python3 "$top/bench/suite_images.py" --runs "$runs" --program "$build/tools/program/torv_program" \
  --root "$TORV_DEVICE_ROOT" --dir images-bench
