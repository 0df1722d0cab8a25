#!/usr/bin/env bash
# Compiles Java sources at the CLDC language level and preverifies them.
#
#   compile-cldc.sh [--layers <table>] <work-dir> <output.jar> <source-list> <classcheck.jar> [library.jar...]
#
# ecj compiles against the given libraries as the whole boot class path (never
# the JDK's); preverify-cldc.sh adds the StackMap attributes and checks the
# classes (and their references against the layer table, when given).
set -euo pipefail
layers=()
if [[ ${1-} == --layers ]]; then layers=(--layers "$2"); shift 2; fi
work=$1 out=$2 sources=$3 checker=$4
shift 4
libs=("$@")
bootclasspath=$(IFS=:; echo "${libs[*]}")

rm -rf "$work/classes"
mkdir -p "$work/classes"
ecj -source 1.3 -target 1.3 -inlineJSR -encoding UTF-8 -nowarn \
    -bootclasspath "$bootclasspath" -d "$work/classes" "@$sources"
"$(dirname "$0")/preverify-cldc.sh" "${layers[@]}" "$work" "$out" "$work/classes" "$checker" "${libs[@]}"
