#!/usr/bin/env bash
# Checks the compiled code of String.link, the insert step of interning: it
# must contain no preemption check and call nothing that can switch threads
# (only the traps, which leave it by an exception, and the array store check),
# so that its test of the bucket head and its stores form one atomic step
# under green threads.
#
#   atomic_link.sh <java> <imagebuilder.jar> <work-dir> --natives <table>... <class jars...>
set -euo pipefail
java=$1 builder=$2 work=$3
shift 3
mkdir -p "$work"
listing="$work/link.txt"
"$java" -jar "$builder" --image-base 0x02000000 --statics-base 0x01FFF000 \
    --out-asm "$work/image.S" --out-bin "$work/image.bin" --out-layout "$work/image_layout.h" \
    --list java.lang.String.link "$@" > "$listing"
if ! grep -q '^java.lang.String.link(' "$listing"; then
  echo "no listing of java.lang.String.link" >&2
  exit 1
fi
# Calls are "bl<cond> target"; the pop that returns ends the method body.
calls=$(sed -n '/^java.lang.String.link(/,/pop {/p' "$listing" | grep -oE '\sbl[a-z]*\s+\S+' | awk '{print $2}' || true)
bad=$(printf '%s\n' "$calls" | grep -vE '^(RuntimeSupport\.trap[A-Za-z]+|VM\.arrayStoreCheck)?$' || true)
if [ -n "$bad" ]; then
  echo "String.link calls what may switch threads:" >&2
  printf '  %s\n' $bad >&2
  exit 1
fi
if grep -q 'preemptionEntry' <(sed -n '/^java.lang.String.link(/,/pop {/p' "$listing"); then
  echo "String.link passes a preemption point" >&2
  exit 1
fi
echo "String.link is one atomic step"
