#!/usr/bin/env python3
"""Writes the inflate fixtures into a folder: each case's original bytes
(<name>.raw) and its raw deflate data (<name>.z), compressed here by the
host's zlib, and broken copies (cut off, corrupt) that have no original.

    make_zip_fixtures.py <folder>
"""
import os
import random
import sys
import zlib

MEGABYTE = 1 << 20


def deflate(data, level=6, window=-15):
    packer = zlib.compressobj(level, zlib.DEFLATED, window, 8, zlib.Z_DEFAULT_STRATEGY)
    return packer.compress(data) + packer.flush()


def text(size):
    words = [b"java ", b"runtime ", b"inflate ", b"archive ", b"entry ", b"class\n", b"stream ", b"\xc3\xa9t\xc3\xa9 "]
    rng = random.Random(1129)
    out = bytearray()
    while len(out) < size:
        out += words[rng.randrange(len(words))]
    return bytes(out[:size])


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    prose = text(MEGABYTE)
    cases = {
        "empty": (b"", deflate(b"")),
        "ff": (b"\xff", deflate(b"\xff")),
        "text": (prose, deflate(prose)),
        "noise": (noise(MEGABYTE, 7), None),
        "stored": (noise(70000, 8), None),
        "window14": (prose[:300000], deflate(prose[:300000], 9, -14)),
    }
    cases["noise"] = (cases["noise"][0], deflate(cases["noise"][0]))
    # Level 0 writes stored blocks only (at most 65535 bytes each: two here).
    cases["stored"] = (cases["stored"][0], deflate(cases["stored"][0], 0))
    broken = {
        "text-cut": cases["text"][1][: len(cases["text"][1]) // 2],
        "ff-cut": cases["ff"][1][:-1],
        "stored-cut": cases["stored"][1][:1000],
        # Block type 3 does not exist.
        "text-bad": bytes([cases["text"][1][0] | 0x06]) + cases["text"][1][1:],
        # A stored block whose length and its complement disagree.
        "stored-bad": cases["stored"][1][:3] + bytes([cases["stored"][1][3] ^ 0x01]) + cases["stored"][1][4:],
    }
    for name, (raw, packed) in cases.items():
        assert zlib.decompress(packed, -15) == raw
        with open(os.path.join(folder, name + ".raw"), "wb") as f:
            f.write(raw)
        with open(os.path.join(folder, name + ".z"), "wb") as f:
            f.write(packed)
    for name, packed in broken.items():
        with open(os.path.join(folder, name + ".z"), "wb") as f:
            f.write(packed)


if __name__ == "__main__":
    main()
