#!/usr/bin/env python3
"""Reads a compiled image file on its own and prints what it holds as JSON.

Written apart from the runtime's reader, from the stored format alone, so
that tests can check the writer against a second reading:

  header    seven big-endian words (magic 0xCAFEB00B, stamp, header address,
            parameter, 0x64000000, 8192, trailer offset)
  body      raw deflate from byte 28 to the trailer: page groups, each a
            relocation block (four sections of (key, first word) pairs) and
            up to eight pages (fill, bytes)
  chains    every chain of a group walked through its pages: words linked by
            a signed distance in bits 15-31, payload in bits 0-14, ending at a
            word below 0x8000; a chain visits its pages in ascending order and
            never leaves its group
  trailer   page count, symbol values, strings carried there, monitors,
            statics sizes, intern heads, maps, class array, 0
  code      the last 32 bytes: HMAC-SHA-256 over the path's length and UTF-8
            bytes, header words 0-5, the rest of the file up to the code, and
            header word 6 last

  compiled_image.py FILE [--path PATH --key HEX]

Exits 1 with a message on stderr for a file that breaks the format.
"""
import argparse
import hashlib
import hmac
import json
import struct
import sys
import zlib

BASE = 0x40000000
PAGE = 8192
SECTIONS = ("in_image", "symbol", "absolute", "statics")


class Bad(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def int(self):
        if self.at + 4 > len(self.data):
            raise Bad("cut short at byte %d" % self.at)
        value = struct.unpack_from(">i", self.data, self.at)[0]
        self.at += 4
        return value

    def bytes(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise Bad("cut short at byte %d" % self.at)
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def left(self):
        return len(self.data) - self.at


def word_at(pages, address):
    number = (address - BASE) // PAGE
    if number not in pages:
        raise Bad("chain word 0x%08x outside its group" % address)
    offset = address % PAGE
    content = pages[number]
    if offset % 4 or offset + 4 > len(content):
        raise Bad("chain word 0x%08x beyond its page's fill" % address)
    return struct.unpack_from("<I", content, offset)[0]


def walk(pages, first):
    words = []
    address = first
    last_page = -1
    while True:
        page = (address - BASE) // PAGE
        if page < last_page:
            raise Bad("chain goes back to an earlier page at 0x%08x" % address)
        last_page = page
        w = word_at(pages, address)
        words.append([address, w & 0x7FFF])
        if len(words) > 8 * PAGE // 4:
            raise Bad("chain runs in a circle")
        if w < 0x8000:
            return words
        distance = struct.unpack("<i", struct.pack("<I", w))[0] >> 15
        address += distance


def read_body(body, total_pages):
    groups = []
    r = Reader(body)
    page = 0
    while page < total_pages:
        length = r.int()
        block = Reader(r.bytes(length))
        relocations = {}
        for name in SECTIONS:
            n = block.int()
            if n < 0 or n * 8 > block.left():
                raise Bad("bad %s section count %d" % (name, n))
            relocations[name] = [[block.int() & 0xFFFFFFFF, block.int() & 0xFFFFFFFF] for _ in range(n)]
        if block.left():
            raise Bad("relocation block longer than its sections")
        count = r.int()
        if not 1 <= count <= 8 or page + count > total_pages:
            raise Bad("group of %d pages at page %d" % (count, page))
        pages = {}
        listed = []
        for _ in range(count):
            fill = r.int()
            if not 0 <= fill <= PAGE:
                raise Bad("page fill %d" % fill)
            pages[page] = r.bytes(fill)
            listed.append({"page": page, "fill": fill})
            page += 1
        chains = {}
        for name in SECTIONS:
            chains[name] = [{"key": key, "words": walk(pages, first)} for key, first in relocations[name]]
        groups.append({"relocations": relocations, "pages": listed, "chains": chains,
                       "content": {str(n): pages[n].hex() for n in pages}})
    if r.left():
        raise Bad("%d bytes after the last page" % r.left())
    return groups


def read_trailer(data):
    t = Reader(data)
    out = {"total_pages": t.int()}
    count = t.int()
    out["symbols"] = [t.int() & 0xFFFFFFFF for _ in range(count)]
    strings = []
    for _ in range(t.int()):
        symbol = t.int()
        length = t.int()
        strings.append({"symbol": symbol, "text": t.bytes(length).decode("utf-16-le", "surrogatepass")})
    out["strings"] = strings
    out["monitors"] = t.int()
    out["primitive_statics"] = t.int()
    out["reference_statics"] = t.int()
    out["states"] = t.int()
    out["intern_heads"] = [t.int() for _ in range(t.int())]
    out["maps"] = [t.int() & 0xFFFFFFFF for _ in range(t.int())]
    out["class_array"] = t.int() & 0xFFFFFFFF
    if t.int() != 0 or t.left():
        raise Bad("trailer does not end with its 0")
    return out


def image_mac(data, path, key):
    name = path.encode("utf-8", "surrogatepass")
    message = struct.pack(">I", len(name)) + name + data[:24] + data[28:-32] + data[24:28]
    return hmac.new(key, message, hashlib.sha256).digest()


def read(data, path=None, key=None):
    if len(data) < 28 + 32:
        raise Bad("shorter than a header and a code")
    words = struct.unpack_from(">7I", data, 0)
    if words[0] != 0xCAFEB00B:
        raise Bad("magic 0x%08x" % words[0])
    trailer_at = words[6]
    if not 28 <= trailer_at <= len(data) - 32:
        raise Bad("trailer offset %d" % trailer_at)
    inflater = zlib.decompressobj(-15)
    body = inflater.decompress(data[28:trailer_at]) + inflater.flush()
    if not inflater.eof:
        raise Bad("deflate stream does not end before the trailer")
    if inflater.unused_data:
        raise Bad("%d bytes between the deflate stream and the trailer" % len(inflater.unused_data))
    trailer = read_trailer(data[trailer_at:-32])
    out = {
        "header": {"magic": words[0], "stamp": words[1], "header_address": words[2], "parameter": words[3],
                   "word4": words[4], "page_size": words[5], "trailer": trailer_at, "body_bytes": len(body)},
        "groups": read_body(body, trailer["total_pages"]),
        "trailer": trailer,
    }
    if key is not None:
        ok = hmac.compare_digest(image_mac(data, path, key), data[-32:])
        out["mac"] = "ok" if ok else "mismatch"
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file")
    parser.add_argument("--path", help="the image's own path, which the code binds")
    parser.add_argument("--key", help="the device's image key, hex")
    args = parser.parse_args()
    with open(args.file, "rb") as f:
        data = f.read()
    try:
        key = bytes.fromhex(args.key) if args.key else None
        result = read(data, args.path or "", key)
    except Bad as e:
        print("compiled image: %s" % e, file=sys.stderr)
        return 1
    json.dump(result, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
