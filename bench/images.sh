#!/usr/bin/env bash
# Image decoders' benchmark (not a test): one native process under the
# emulator; PNG next to libpng's own decoding to 8-bit RGBA rows, JPEG next
# to libjpeg's own decoding to RGB rows, GIF and WBMP in megapixels per
# second.
#
#   bench/images.sh [milliseconds per figure]      (default 1000)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TORV_BUILD_DIR:-$top/build}
"$top/tools/setup.sh" "$build"
cmake --build "$build" --target image_bench > /dev/null
qemu-arm -cpu arm926 "$build/graphics/image_bench" "$@"
