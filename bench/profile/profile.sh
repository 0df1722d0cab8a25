#!/usr/bin/env bash
# A flat profile of a runtime program under qemu: builds the tbcount plugin
# (with the host's C compiler, once), runs the program with it, then names
# the counted blocks with the image's address map and the program's ELF
# symbols (bench/profile/profile.py) and prints the top methods.
#
#   bench/profile/profile.sh [--top N] [--by method|class|package] [--mark METHOD]... <program> [arguments...]
#
# Each --mark names an image method as the map spells it (for example
# 'com.torv.loader.load.ClassLoader.linkAll()V'): every entry into it
# prints the instructions executed so far ("tbcount: mark ..." on stderr).
#
# The program is a torv binary of a build (e.g. tools/program/torv_program);
# its image's map is found beside it (program_image/image.map) or named by
# TORV_IMAGE_MAP. The plugin and the raw counts go to TORV_PROFILE_DIR
# (default: a folder profile/ beside the program); the counts stay there as
# counts.txt for another look with profile.py.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
options=()
mark_names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --top|--by) options+=("$1" "$2"); shift 2 ;;
    --mark) mark_names+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: bench/profile/profile.sh [--top N] [--by method|class|package] [--mark METHOD]... <program> [arguments...]" >&2
  exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
map=${TORV_IMAGE_MAP:-$(dirname "$program")/program_image/image.map}
if [ ! -f "$map" ]; then
  echo "profile: no image map at $map (set TORV_IMAGE_MAP)" >&2
  exit 2
fi
out=${TORV_PROFILE_DIR:-$(dirname "$program")/profile}
mkdir -p "$out"
plugin="$out/libtbcount.so"
if [ ! -f "$plugin" ] || [ "$here/tbcount.c" -nt "$plugin" ]; then
  ${CC:-cc} -O2 -shared -fPIC -fvisibility=hidden -Wall -Wextra -o "$plugin" "$here/tbcount.c"
fi
plugin_args="$plugin,out=$out/counts.txt"
for name in "${mark_names[@]}"; do
  address=$(awk -v name="$name" '$3 == name { print $1; exit }' "$map")
  if [ -z "$address" ]; then
    echo "profile: no method $name in $map" >&2
    exit 2
  fi
  plugin_args+=",mark=$address"
done
# A run stopped half-way can leave many mark files: remove them without one long argument list.
rm -f "$out/counts.txt"
find "$out" -maxdepth 1 -name 'counts.txt.*' -delete
status=0
qemu-arm -cpu arm926 -plugin "$plugin_args" "$program" "$@" || status=$?
if [ ! -s "$out/counts.txt" ]; then
  echo "profile: the plugin wrote no counts (exit status $status)" >&2
  exit 1
fi
python3 "$here/profile.py" --counts "$out/counts.txt" --map "$map" --elf "$program" "${options[@]}"
exit "$status"
