#!/usr/bin/env bash
# The class checker must refuse a class file newer than major version 48, one
# that branches without a StackMap (compiled but never preverified), and, given
# a layer table, a class that uses a package its package may not use or whose
# package the table does not name.
set -euo pipefail
checker=$1 classlib=$2 work=$3
rm -rf "$work" && mkdir -p "$work/src/p" "$work/new" "$work/raw"
cat > "$work/src/p/Loop.java" <<'JAVA'
package p;
public class Loop {
    static int count(int n) { int c = 0; while (n > 0) { n--; c++; } return c; }
}
JAVA

expect_reject() {   # expected message, checker arguments...
  local message=$1; shift
  if out=$(java -jar "$checker" "$@" 2>&1); then
    echo "accepted $*, expected: $message"; exit 1
  fi
  grep -qF -- "$message" <<<"$out" || { echo "wrong message for $*: $out"; exit 1; }
}

javac --release 17 -d "$work/new" "$work/src/p/Loop.java"
jar --create --file "$work/new.jar" -C "$work/new" .
expect_reject "major version 61 above 48" "$work/new.jar"

ecj -source 1.3 -target 1.3 -inlineJSR -nowarn -bootclasspath "$classlib" -d "$work/raw" "$work/src/p/Loop.java"
jar --create --file "$work/raw.jar" -C "$work/raw" .
expect_reject "count(I)I: branches but has no StackMap" "$work/raw.jar"

# And the same class preverified passes.
proguard -microedition -dontshrink -dontoptimize -dontobfuscate -dontnote \
  -injars "$work/raw.jar" -outjars "$work/ok.jar" -libraryjars "$classlib" > "$work/proguard.log"
java -jar "$checker" "$work/ok.jar"

# Layers: app.* may use lib, lib only itself (and java.lang, as every package).
mkdir -p "$work/layers/src/lib" "$work/layers/src/app/ui" "$work/layers/src/stray"
cat > "$work/layers.txt" <<'TABLE'
# fixture table
*: java.lang
app.*: lib
lib:
TABLE
cat > "$work/layers/src/lib/Store.java" <<'JAVA'
package lib;
public class Store { public static int count() { return 1; } }
JAVA
cat > "$work/layers/src/app/ui/Screen.java" <<'JAVA'
package app.ui;
public class Screen { int show() { return lib.Store.count(); } }
JAVA
cat > "$work/layers/src/lib/Climber.java" <<'JAVA'
package lib;
public class Climber { int up() { return new app.ui.Screen().hashCode(); } }
JAVA
cat > "$work/layers/src/lib/Holder.java" <<'JAVA'
package lib;
public class Holder { Object keep(app.ui.Screen screen) { return screen; } }
JAVA
cat > "$work/layers/src/stray/Lost.java" <<'JAVA'
package stray;
public class Lost {}
JAVA
layer_jar() {   # jar name, classes (package/Name)...
  local name=$1; shift
  rm -rf "$work/layers/classes" && mkdir -p "$work/layers/classes"
  ecj -source 1.3 -target 1.3 -nowarn -bootclasspath "$classlib" -sourcepath "$work/layers/src" \
    -d "$work/layers/classes" "${@/#/$work/layers/src/}"
  jar --create --file "$work/$name.jar" -C "$work/layers/classes" .
}
# Uses below its layer, and through a prefix line: accepted.
layer_jar allowed lib/Store.java app/ui/Screen.java
java -jar "$checker" --layers "$work/layers.txt" "$work/allowed.jar"
# A class of lib calls up into app.ui; another names it only in a descriptor.
layer_jar climber lib/Climber.java
expect_reject "lib/Climber: uses app/ui/Screen, which package lib may not use" \
  --layers "$work/layers.txt" "$work/climber.jar"
layer_jar holder lib/Holder.java
expect_reject "lib/Holder: uses app/ui/Screen, which package lib may not use" \
  --layers "$work/layers.txt" "$work/holder.jar"
layer_jar stray stray/Lost.java
expect_reject "stray/Lost: package stray is not in the layer table layers.txt" \
  --layers "$work/layers.txt" "$work/stray.jar"
# The build's step for the system classes stops on it and writes no jar.
layer_jar climber lib/Climber.java
if "$(dirname "$0")/../../cmake/preverify-cldc.sh" --layers "$work/layers.txt" "$work/build" \
     "$work/built.jar" "$work/layers/classes" "$checker" "$classlib" 2> "$work/build.log"; then
  echo "the build step accepted lib/Climber"; exit 1
fi
grep -qF "lib/Climber: uses app/ui/Screen, which package lib may not use" "$work/build.log" ||
  { echo "wrong message from the build step: $(cat "$work/build.log")"; exit 1; }
[[ ! -e "$work/built.jar" ]] || { echo "the build step wrote a jar"; exit 1; }
# Without a table (test and program classes) any use is allowed.
java -jar "$checker" "$work/climber.jar"
# A malformed table stops the check with its line.
printf 'lib lib\n' > "$work/bad-layers.txt"
expect_reject "bad-layers.txt:1: expected" --layers "$work/bad-layers.txt" "$work/allowed.jar"
echo "classcheck rejects what it must"
