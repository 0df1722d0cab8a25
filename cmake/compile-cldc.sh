#!/usr/bin/env bash
# Compiles Java sources at the CLDC language level and preverifies them.
#
#   compile-cldc.sh <work-dir> <output.jar> <source-list> <classcheck.jar> [library.jar...]
#
# ecj compiles against the given libraries as the whole boot class path (never
# the JDK's), ProGuard adds the StackMap attributes the runtime needs, and the
# class checker rejects any class file the runtime could not load.
set -euo pipefail
work=$1 out=$2 sources=$3 checker=$4
shift 4
libs=("$@")
bootclasspath=$(IFS=:; echo "${libs[*]}")

rm -rf "$work/classes" "$work/raw.jar" "$work/preverified.jar"
mkdir -p "$work/classes"
ecj -source 1.3 -target 1.3 -inlineJSR -encoding UTF-8 -nowarn \
    -bootclasspath "$bootclasspath" -d "$work/classes" "@$sources"
jar --create --no-manifest --file "$work/raw.jar" -C "$work/classes" .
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
java -jar "$checker" "$work/preverified.jar"
mv "$work/preverified.jar" "$out"
