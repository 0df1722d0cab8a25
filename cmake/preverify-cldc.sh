#!/usr/bin/env bash
# Preverifies compiled CLDC classes and checks them.
#
#   preverify-cldc.sh [--layers <table>] <work-dir> <output.jar> <classes-dir> <classcheck.jar> [library.jar...]
#
# ProGuard adds the StackMap attributes the runtime needs, against the given
# libraries (the class library is the whole boot class path), and the class
# checker rejects any class file the runtime could not load and, given a
# layer table, any reference to a package the table does not allow.
set -euo pipefail
layers=()
if [[ ${1-} == --layers ]]; then layers=(--layers "$2"); shift 2; fi
work=$1 out=$2 classes=$3 checker=$4
shift 4
libs=("$@")
rm -f "$work/raw.jar" "$work/preverified.jar"
mkdir -p "$work"
jar --create --no-manifest --file "$work/raw.jar" -C "$classes" .
proguard_libs=()
for lib in "${libs[@]}"; do proguard_libs+=(-libraryjars "$lib"); done
# Library members that are not public are read too: tests that live in a
# library's package (java.lang) call its package-private methods.
if ! proguard -microedition -dontshrink -dontoptimize -dontobfuscate -dontnote \
      -dontskipnonpubliclibraryclassmembers \
      -injars "$work/raw.jar" -outjars "$work/preverified.jar" "${proguard_libs[@]}" > "$work/proguard.log" 2>&1; then
  cat "$work/proguard.log" >&2
  exit 1
fi
java -jar "$checker" "${layers[@]}" "$work/preverified.jar"
mv "$work/preverified.jar" "$out"
