#!/usr/bin/env bash
# Checks that the SoftFloat routines are leaf routines: every
# object that defines a SoftFloat.* entry point must reference no symbol of
# any other object (no libgcc helper, no memcpy, no stack protector) and
# contain no branch-and-link; and every entry point that softfloat.h declares
# must be defined. Runs on the build machine over the cross-compiled objects.
#
#   softfloat_leaf_check.sh NM OBJDUMP FILE...
#     NM, OBJDUMP  the cross tools (arm-linux-gnueabi-nm, arm-linux-gnueabi-objdump)
#     FILE         the static library holding the routines, or their objects
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: $0 NM OBJDUMP FILE..." >&2
  exit 2
fi
nm=$1
objdump=$2
shift 2
header="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/softfloat.h"
status=0

# POSIX listing, one symbol a line: "lib.a[add.c.o]: name type [value size]"
# for an archive member, "add.o: name type ..." for a plain object.
symbols=$("$nm" -A -P "$@")

# The objects that hold entry points, by member name (as objdump names them).
objects=$(awk '$2 ~ /^SoftFloat\./ && $3 != "U" { print $1 }' <<<"$symbols" | sort -u)
if [[ -z $objects ]]; then
  echo "softfloat_leaf_check: no SoftFloat entry point in $*" >&2
  exit 1
fi
member() { local o=${1%:}; o=${o##*[}; echo "${o%]}"; }

# 1. No undefined symbol in those objects.
undefined=$(awk -v objects="$objects" '
  BEGIN { n = split(objects, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
  ($1 in wanted) && $3 == "U" { print "  " $1 " " $2 }' <<<"$symbols")
if [[ -n $undefined ]]; then
  echo "softfloat_leaf_check: SoftFloat objects reference other code:" >&2
  echo "$undefined" >&2
  status=1
fi

# 2. No call instruction (BL, BLX, conditional BL) in those objects, not
#    even to a local function, which would need no relocation.
names=$(for o in $objects; do member "$o"; done)
calls=$("$objdump" -d "$@" | awk -F'\t' -v names="$names" '
  BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
  /file format/ { current = $0; sub(/:[ \t]+file format.*/, "", current); next }
  /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
  (current in wanted) {
    mnemonic = $3; gsub(/ /, "", mnemonic)
    if (mnemonic ~ /^bl(x|eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?$/)
      print "  " current " " function_name " " $0
  }')
if [[ -n $calls ]]; then
  echo "softfloat_leaf_check: SoftFloat routines call something:" >&2
  echo "$calls" >&2
  status=1
fi

# 3. Every entry point of softfloat.h is defined.
declared=$(grep -o '__asm__("SoftFloat\.[a-z0-9]*")' "$header" | sed 's/__asm__("\(.*\)")/\1/' | sort -u)
defined=$(awk '$2 ~ /^SoftFloat\./ && $3 == "T" { print $2 }' <<<"$symbols" | sort -u)
missing=$(comm -23 <(echo "$declared") <(echo "$defined"))
if [[ -n $missing ]]; then
  echo "softfloat_leaf_check: entry points declared but not defined:" $missing >&2
  status=1
fi

if [[ $status -eq 0 ]]; then
  echo "softfloat_leaf_check: $(wc -l <<<"$defined") entry points in $(wc -l <<<"$objects") objects, all leaf routines"
fi
exit $status
