#!/usr/bin/env bash
# Pixel-core benchmark (not a test): one native process under the emulator
# printing drawing rates.
#
#   bench/graphics.sh [milliseconds of CPU time per figure]      (default 500)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TORV_BUILD_DIR:-$top/build}
"$top/tools/setup.sh" "$build"
cmake --build "$build" --target graphics_bench > /dev/null
qemu-arm -cpu arm926 "$build/graphics/graphics_bench" "$@"
