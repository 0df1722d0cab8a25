#!/usr/bin/env python3
"""Writes the archive fixtures into a folder: archives made by Python's
zipfile (with a comment, with data descriptors, stored and deflated entries,
UTF-8 names) and damaged copies of them, patched byte by byte, plus the
archive a repack is tried on. "expected.txt" lists, for every good archive,
each entry's name, size and CRC-32 as zlib computes them over the original
bytes:

    <archive> <name, URI-escaped> <size> <crc32 in hex>

    make_jar_fixtures.py <folder>
"""
import io
import os
import random
import struct
import sys
import urllib.parse
import zipfile
import zlib

END_SIGNATURE = b"PK\x05\x06"
DIRECTORY_SIGNATURE = b"PK\x01\x02"


def text(size, seed):
    words = [b"archive ", b"entry ", b"class ", b"resource\n", b"inflate ", b"\xc3\xa9t\xc3\xa9 "]
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += words[rng.randrange(len(words))]
    return bytes(out[:size])


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def deflated_size(data):
    packer = zlib.compressobj(6, zlib.DEFLATED, -15)
    return len(packer.compress(data) + packer.flush())


def compressing_to(size, packed, seed):
    """size bytes that zipfile's deflate (level 6) packs into exactly packed bytes."""
    for random_part in range(size, -1, -1):
        data = noise(random_part, seed) + b"a" * (size - random_part)
        if deflated_size(data) == packed:
            return data
    raise SystemExit("no %d-byte input deflates to %d bytes" % (size, packed))


class Unseekable(io.RawIOBase):
    """A write-only stream without tell or seek, so zipfile writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def archive(entries, comment=b"", unseekable=False):
    """entries: (name, data, deflated) in order; the archive's bytes."""
    sink = Unseekable() if unseekable else io.BytesIO()
    with zipfile.ZipFile(sink, "w") as zf:
        for name, data, deflated in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED
            if unseekable:
                with zf.open(info, "w") as out:
                    out.write(data)
            else:
                zf.writestr(info, data)
        zf.comment = comment
    return bytes(sink.data if unseekable else sink.getvalue())


def directory_records(data):
    """(offset of each central-directory record, its local header offset), in order."""
    end = data.rindex(END_SIGNATURE)
    count, directory = struct.unpack_from("<H", data, end + 10)[0], struct.unpack_from("<I", data, end + 16)[0]
    records = []
    at = directory
    for _ in range(count):
        assert data[at:at + 4] == DIRECTORY_SIGNATURE
        name_length, extra, comment = struct.unpack_from("<HHH", data, at + 28)
        records.append((at, struct.unpack_from("<I", data, at + 42)[0]))
        at += 46 + name_length + extra + comment
    return records


def patched(data, at, fmt, value):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, value)
    return bytes(out)


def data_start(data, local):
    name_length, extra = struct.unpack_from("<HH", data, local + 26)
    return local + 30 + name_length + extra


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    basic = [
        ("a.txt", text(300, 1), False),
        ("dir/b.txt", text(5000, 2), True),
        ("empty.txt", b"", False),
        ("empty-deflated.txt", b"", True),
        ("noise.bin", noise(3000, 3), True),
        ("caf\u00e9/\u00e9t\u00e9.txt", text(700, 4), True),
    ]
    good = {
        "plain.jar": (basic, archive(basic)),
        "comment.jar": (basic, archive(basic, comment=text(3000, 5).replace(b"P", b"p") + b"PK\x05")),
        "long-comment.jar": (basic, archive(basic, comment=b"PK" * 32767 + b"P")),
        "descriptors.jar": (basic, archive(basic, unseekable=True)),
    }
    assert struct.unpack_from("<H", good["descriptors.jar"][1], 6)[0] & 0x08, "no data descriptor written"
    damaged = {}
    plain = good["plain.jar"][1]
    records = directory_records(plain)
    damaged["cut.jar"] = plain[: len(plain) // 2]
    damaged["no-end.jar"] = plain[: plain.rindex(END_SIGNATURE)]
    # One byte of data flipped in entry 1 (deflated: it no longer inflates),
    # entry 4 (deflated into stored blocks: it inflates to other bytes) and
    # entry 0 (stored).
    flipped = bytearray(plain)
    flipped[data_start(plain, records[1][1]) + 40] ^= 0x01
    flipped[data_start(plain, records[4][1]) + 100] ^= 0x01
    flipped[data_start(plain, records[0][1]) + 10] ^= 0x20
    damaged["flipped.jar"] = bytes(flipped)
    damaged["method-differs.jar"] = patched(plain, records[1][1] + 8, "<H", 0)
    twelve = patched(plain, records[1][1] + 8, "<H", 12)
    damaged["method12.jar"] = patched(twelve, records[1][0] + 10, "<H", 12)
    damaged["huge-size.jar"] = patched(plain, records[1][0] + 20, "<I", 0x80000000)
    damaged["huge-length.jar"] = patched(plain, records[1][0] + 24, "<I", 0xFFFFFFFF)
    damaged["huge-offset.jar"] = patched(plain, records[1][0] + 42, "<I", 0x80000000)
    damaged["huge-directory.jar"] = patched(plain, plain.rindex(END_SIGNATURE) + 16, "<I", 0x80000000)
    damaged["bad-record.jar"] = patched(plain, records[2][0], "<I", 0x02014B51)
    damaged["bad-local.jar"] = patched(plain, records[1][1], "<I", 0x04034B51)
    damaged["tiny.jar"] = b"PK\x05\x06"
    # The repack archive: 1000 bytes deflated to 960 (4 per cent saved) and to
    # 900 (10 per cent), 2 MB that deflate saves nothing on, an empty
    # deflated entry, a stored one and a class file a compiler would consume.
    repack = [
        ("c960.bin", compressing_to(1000, 960, 6), True),
        ("c900.bin", compressing_to(1000, 900, 7), True),
        ("big.bin", noise(2 << 20, 8), True),
        ("empty.bin", b"", True),
        ("stored.txt", text(2000, 9), False),
        ("app/Main.class", text(1500, 10), True),
        ("r\u00e9sum\u00e9.txt", text(100, 11), True),
    ]
    good["repack.jar"] = (repack, archive(repack))
    resources = [
        ("torvtest/data.txt", b"in the package\n", False),
        ("top.txt", b"at the top\n", True),
        ("torvtest/Thing.class", b"\xca\xfe\xba\xbe not served", False),
        ("torvtest/sub/deep.txt", b"below the package\n", True),
    ]
    good["resources.jar"] = (resources, archive(resources))
    lines = []
    for name, (entries, data) in sorted(good.items()):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        for entry, content, _ in entries:
            lines.append("%s %s %d %08x" % (name, urllib.parse.quote(entry), len(content), zlib.crc32(content)))
    for name, data in sorted(damaged.items()):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    with open(os.path.join(folder, "expected.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
