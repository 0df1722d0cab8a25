#!/usr/bin/env bash
# Window-layer benchmark (not a test): a send to another thread's window and
# back beside a condition-variable ping-pong, and a screenshot beside libpng
# writing the same pixels, in one native process under the emulator.
#
#   bench/window.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TORV_BUILD_DIR:-$top/build}
"$top/tools/setup.sh" "$build"
cmake --build "$build" --target window_bench > /dev/null
qemu-arm -cpu arm926 "$build/platform/window_bench"
