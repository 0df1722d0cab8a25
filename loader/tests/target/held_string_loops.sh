#!/usr/bin/env bash
# Checks the compiled loops over strings of the corpus (fixture.compiler.Loops)
# whose value and offset stay in r2 and r3: the scan counted up to the length
# reads a character in two instructions, nine a step in all, with no field
# load inside; every preemption entry of a loop holding a string is followed
# by the load of its value (a collection may have moved the array); a string
# stored in its loop, one that may be null at the entry and a loop that
# allocates hold nothing; String.hashCode, which reads its own characters
# through read, holds them too.
#
#   held_string_loops.sh <java> <imagebuilder.jar> <work-dir> --natives <table>... <class jars...>
set -euo pipefail
java=$1 builder=$2 work=$3
shift 3
mkdir -p "$work"
listing="$work/loops.txt"
loops=fixture.compiler.Loops
"$java" -jar "$builder" --image-base 0x02000000 --statics-base 0x01FFF000 \
    --out-asm "$work/image.S" --out-bin "$work/image.bin" --out-layout "$work/image_layout.h" \
    --list $loops.heldStringScans --list $loops.unheldStrings --list $loops.heldStringsAllocating \
    --list java.lang.String.hashCode \
    "$@" > "$listing"
failed=0

# The instructions of one method, one a line (the word at offset 4k on line k + 1), without the maps.
code() {
  sed -n "/^$1(/,/pop {/p" "$listing" | awk '$1 ~ /^0x/ { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

fail() {
  echo "$1" >&2
  failed=1
}

# Lines of a method where an entry loads both fields (ldr r2, [s, #12]; ldr r3, [s, #16]).
entries() {
  code "$1" | awk 'prev ~ /^ldr r2, \[r[0-9], #12\]$/ && $0 ~ /^ldr r3, \[r[0-9], #16\]$/ { n++ } { prev = $0 } END { print n + 0 }'
}

scans=$(code $loops.heldStringScans)
if [ -z "$scans" ]; then
  echo "no listing of $loops.heldStringScans" >&2
  exit 1
fi
shape=$(printf '%s\n' "$scans" | awk '
  { line[NR] = $0 }
  read == 0 && match($0, /^add r[0-9]+, r2, r[0-9]+, lsl #1$/) {
    u = $2; sub(/,$/, "", u); held = NR
    next
  }
  held && NR == held + 1 {
    if ($0 == "ldrh " u ", [" u ", r3]") { read = NR } else { held = 0 }
    next
  }
  read && edge == 0 && $1 == "blt" {
    edge = NR; head = hex($2) / 4 + 1
  }
  function hex(text,   i, v) {
    v = 0
    for (i = 3; i <= length(text); i++) { v = v * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1 }
    return v
  }
  END {
    if (!read || !edge || head > read) { print "no held read in a counted loop"; exit }
    for (i = head; i <= edge; i++) {
      if (line[i] ~ /^ldr r[0-9]+, \[r[0-9]+, #1[26]\]$/) { print "a field load inside the scan: " line[i]; exit }
    }
    print edge - head + 1
  }')
case "$shape" in
  ''|*[!0-9]*) fail "heldStringScans: $shape" ;;
  *) if [ "$shape" -gt 9 ]; then fail "heldStringScans: the scan takes $shape instructions a character, not 9"; fi ;;
esac
unreloaded=$(printf '%s\n' "$scans" | awk '
  after { if ($0 !~ /^ldr r2, \[r[0-9], #12\]$/) n++; after = 0 }
  $0 == "bl ThreadContext.preemptionEntry" { after = 1; calls++ }
  END { print (calls ? n + 0 : "none") }')
if [ "$unreloaded" != 0 ]; then
  fail "heldStringScans: preemption entries not followed by the value's load: $unreloaded"
fi
if [ "$(entries $loops.unheldStrings)" != 1 ]; then
  fail "unheldStrings: only the loop after the null test may hold its string"
fi
if [ "$(entries $loops.heldStringsAllocating)" != 1 ]; then
  fail "heldStringsAllocating: only the scan that calls nothing may hold its string"
fi
if [ "$(entries java.lang.String.hashCode)" != 1 ] \
    || ! code java.lang.String.hashCode | grep -qE '^ldrh (r[0-9]+), \[\1, r3\]$'; then
  fail "String.hashCode: its loop does not hold the string's fields"
fi
if [ "$failed" != 0 ]; then
  sed -n "/^$loops.heldStringScans(/,/pop {/p" "$listing" >&2
  exit 1
fi
echo "loops over strings hold their fields where they may"
