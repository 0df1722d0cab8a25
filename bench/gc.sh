#!/usr/bin/env bash
# Collector benchmark (not a test): a binary-trees workload in a small heap,
# printing the collections, their pauses and the allocation throughput.
#
#   bench/gc.sh [max depth] [heap size] [runtime options...]   (defaults: 12, 1M)
#
# Runtime options such as -Xcompactgc (a compaction after every collection)
# go last.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
depth=${1:-12}
heap=${2:-1M}
shift $(( $# < 2 ? $# : 2 ))
build=${TORV_PROGRAM_BUILD_DIR:-$top/build-program}
# Builds the workload's image (and everything it needs), then runs it.
"$top/tools/run-java" "$top/bench/gc" GcBench 4 > /dev/null
export TORV_DEVICE_ROOT=${TORV_DEVICE_ROOT:-$build/device}
echo "binary trees to depth $depth in a $heap heap:"
qemu-arm -cpu arm926 "$build/tools/program/torv_program" -heapsize "$heap" "$@" GcBench "$depth"
