#!/bin/sh
# The deflater's output, made under the emulator by the port's test, is
# inflated by the host's own zlib as raw deflate data in a 2^14 window and
# must give the input back.
#
#   deflate_host_check.sh <scratch folder> <emulator and port_test...>
set -eu
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder"
TORV_DEFLATE_CHECK_DIR=$folder "$@" --gtest_filter=ZipDeflate.WritesOutputForTheHost
exec python3 - "$folder" <<'PY'
import sys, zlib
folder = sys.argv[1]
data = open(folder + "/input.bin", "rb").read()
packed = open(folder + "/deflated.bin", "rb").read()
inflater = zlib.decompressobj(-14)
back = inflater.decompress(packed) + inflater.flush()
if not inflater.eof or inflater.unused_data or back != data:
    sys.exit("the deflater's output does not inflate back to its input on the host")
print("host inflated %d bytes back from %d" % (len(back), len(packed)))
PY
