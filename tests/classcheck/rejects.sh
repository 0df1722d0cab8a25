#!/usr/bin/env bash
# The class checker must refuse a class file newer than major version 48, and
# one that branches without a StackMap (compiled but never preverified).
set -euo pipefail
checker=$1 classlib=$2 work=$3
rm -rf "$work" && mkdir -p "$work/src/p" "$work/new" "$work/raw"
cat > "$work/src/p/Loop.java" <<'JAVA'
package p;
public class Loop {
    static int count(int n) { int c = 0; while (n > 0) { n--; c++; } return c; }
}
JAVA

expect_reject() {   # jar, expected message
  if out=$(java -jar "$checker" "$1" 2>&1); then
    echo "accepted $1, expected: $2"; exit 1
  fi
  grep -q -- "$2" <<<"$out" || { echo "wrong message for $1: $out"; exit 1; }
}

javac --release 17 -d "$work/new" "$work/src/p/Loop.java"
jar --create --file "$work/new.jar" -C "$work/new" .
expect_reject "$work/new.jar" "major version 61 above 48"

ecj -source 1.3 -target 1.3 -inlineJSR -nowarn -bootclasspath "$classlib" -d "$work/raw" "$work/src/p/Loop.java"
jar --create --file "$work/raw.jar" -C "$work/raw" .
expect_reject "$work/raw.jar" "count(I)I: branches but has no StackMap"

# And the same class preverified passes.
proguard -microedition -dontshrink -dontoptimize -dontobfuscate -dontnote \
  -injars "$work/raw.jar" -outjars "$work/ok.jar" -libraryjars "$classlib" > "$work/proguard.log"
java -jar "$checker" "$work/ok.jar"
echo "classcheck rejects what it must"
