#!/usr/bin/env bash
# tools/run-java runs the program of the folder it is given, whatever ran
# before in the same program build: a second folder whose files are older
# than the first one's build, and then the same folder with a file changed
# to older contents.
#
#   two_folders.sh <program build dir>
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export TORV_PROGRAM_BUILD_DIR=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

program() {  # folder class text
  mkdir -p "$1"
  printf 'public class %s {\n    public static void main(String[] a) {\n        System.out.println("%s");\n    }\n}\n' \
    "$2" "$3" > "$1/$2.java"
}
expect() {  # wanted output, then run-java's arguments
  local want=$1
  shift
  local got
  got=$("$top/tools/run-java" "$@")
  if [ "$got" != "$want" ]; then
    echo "run-java $*: printed '$got', expected '$want'"
    exit 1
  fi
}

program "$scratch/first" First "first program"
expect "[JAVA]first program" "$scratch/first" First
program "$scratch/second" Second "second program"
touch -d "2001-01-01" "$scratch/second/Second.java"
expect "[JAVA]second program" "$scratch/second" Second
program "$scratch/second" Second "second program, changed"
touch -d "2000-01-01" "$scratch/second/Second.java"
expect "[JAVA]second program, changed" "$scratch/second" Second
echo "each run ran its own folder's program"
