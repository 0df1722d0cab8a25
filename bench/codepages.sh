#!/usr/bin/env bash
# Code-page benchmark (not a test): GB2312 and Big5 decoding rates of the
# native code pages in one process under the emulator.
#
#   bench/codepages.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TORV_BUILD_DIR:-$top/build}
"$top/tools/setup.sh" "$build"
cmake --build "$build" --target code_pages_bench > /dev/null
qemu-arm -cpu arm926 "$build/classlib/code_pages_bench"
