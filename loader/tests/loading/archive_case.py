#!/usr/bin/env python3
"""One case of the archive road: builds an archive of the loading fixtures
(class files compiled and preverified like ours, packed by the JDK's jar),
damaged as the case says, runs "torv -jar" on it under qemu and checks the
exit status and the output.

    archive_case.py <torv> <fixtures.jar> <expected-main-output> <work dir> <case> [torv options...]

A damaged archive is refused: its message, nothing of the program runs, a
non-zero status. A damaged class in a sound archive fails that class with
the loader's "KELP Warning: " line, and the program still runs to its end.
"""
import os
import struct
import subprocess
import sys
import zipfile

import fixture_archive

torv, fixtures, expected_file, work, case = sys.argv[1:6]
options = sys.argv[6:]

classes = fixture_archive.fixture_classes(fixtures)


def pack(entries, name="app.jar"):
    """The entries packed into the work folder, as bytes to damage."""
    archive = os.path.join(work, name)
    fixture_archive.pack(entries, os.path.join(work, "tree"), archive)
    with open(archive, "rb") as f:
        return bytearray(f.read())


def local_header(data, entry):
    """Offset of the local header of an entry, from the central directory."""
    with zipfile.ZipFile(os.path.join(work, "app.jar")) as z:
        return z.getinfo(entry).header_offset


def central_record(data, entry):
    name = entry.encode()
    at = 0
    while True:
        at = data.index(b"PK\x01\x02", at)
        length = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + length] == name:
            return at
        at += 4


def run(archive_bytes, *args):
    with open(os.path.join(work, "app.jar"), "wb") as f:
        f.write(archive_bytes)
    env = dict(os.environ, TORV_DEVICE_ROOT=work)
    done = subprocess.run(["qemu-arm", "-cpu", "arm926", torv] + options + ["-jar", "app.jar", "loadfix.Main"] + list(args),
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.returncode, fixture_archive.console_lines(done.stdout)


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def refused(data, message):
    status, lines = run(data)
    text = "\n".join(lines)
    check(status != 0, "a refused archive exits non-zero, got %d" % status)
    check(message in text, "the message %r in:\n%s" % (message, text))
    check("main done" not in text, "nothing of the program runs")


def bad_class(entries, warning, *args):
    status, lines = run(pack(entries), *args)
    text = "\n".join(lines)
    check(status == 0, "the program still runs, status %d:\n%s" % (status, text))
    check(any(l.startswith("KELP Warning: ") and warning in l for l in lines),
          "the warning %r in:\n%s" % (warning, text))
    check("main done" in lines, "the program runs to its end:\n" + text)
    return lines


def mutated(name, change):
    entries = dict(classes)
    entries[name] = change(bytearray(classes[name]))
    return entries


os.makedirs(work, exist_ok=True)
square = "loadfix/Square.class"
deflated = "loadfix/Program.class"

if case in ("program", "program-compacting"):
    with open(expected_file, encoding="latin-1") as f:
        expected = f.read()
    status, lines = run(pack(classes))
    output = "\n".join(l for l in lines if not l.startswith("KELP Warning: ") and not l.startswith("torv:")).rstrip("\n") + "\n"
    check(status == 0, "status %d" % status)
    check(output == expected, "output differs from the JDK's:\n--- got\n%s--- expected\n%s" % (output, expected))
elif case == "trace":
    status, lines = run(pack(classes), "throw")
    text = "\n".join(lines)
    check(status == 6, "an uncaught exception ends with status 6, got %d" % status)
    check("\tat loadfix.Tracer.inner" in text and "\tat loadfix.Main.main" in text,
          "the trace names the loaded methods:\n" + text)
elif case == "cut":
    data = pack(classes)
    refused(data[:len(data) // 2], "Invalid ZIP header")
elif case == "no-end-record":
    data = pack(classes)
    end = data.rindex(b"PK\x05\x06")
    refused(data[:end] + b"\0" * (len(data) - end), "Invalid ZIP header")
elif case == "crc":
    data = pack(classes)
    at = local_header(data, deflated)
    name_length, extra_length = struct.unpack_from("<HH", data, at + 26)
    data[at + 30 + name_length + extra_length + 5] ^= 0x40
    refused(data, "Bad File CRC")
elif case == "method-differs":
    data = pack(classes)
    at = local_header(data, deflated)
    struct.pack_into("<H", data, at + 8, 0)
    refused(data, "Compression methods don't match")
elif case == "method-12":
    data = pack(classes)
    struct.pack_into("<H", data, local_header(data, deflated) + 8, 12)
    struct.pack_into("<H", data, central_record(data, deflated) + 10, 12)
    refused(data, "Unknown compression method 12")
elif case == "bad-magic":
    def magic(b):
        b[0] ^= 1
        return b
    lines = bad_class(mutated(square, magic), "define loadfix.Square: class format error in loadfix.Square", "loadfix.Square")
    check("loadfix.Square: java.lang.NoClassDefFoundError" in lines, "the bad class raises its error")
elif case == "short":
    bad_class(mutated(square, lambda b: b[:-1]), "class format error in loadfix.Square")
elif case == "extra":
    bad_class(mutated(square, lambda b: b + b"\0"), "class format error in loadfix.Square")
elif case == "major-49":
    def major(b):
        b[6:8] = b"\x00\x31"
        return b
    bad_class(mutated(square, major), "class format error in loadfix.Square")
elif case == "system-packages":
    entries = dict(classes)
    entries["java/lang/Foo.class"] = classes["loadfix/Shape.class"]
    entries["com/torv/vm/Foo.class"] = classes["loadfix/Shape.class"]
    lines = bad_class(entries, "System packages not allowed for loaded class java.lang.Foo")
    check(any("System packages not allowed for loaded class com.torv.vm.Foo" in l for l in lines),
          "com.torv.vm.Foo is refused too")
elif case == "missing-superclass":
    lines = bad_class(classes, "prepare loadfix.Missing: missing class", "loadfix.CallsGone", "loadfix.Missing")
    check("beforeloadfix.Missing: java.lang.NoClassDefFoundError" in lines, "the caller runs and the subclass fails:\n"
          + "\n".join(lines))
elif case == "cycle":
    def cycle(b):
        return bytearray(bytes(b).replace(b"loadfix/CycleX", b"loadfix/CycleA"))
    bad_class(mutated("loadfix/CycleB.class", cycle), "circular super class: ")
elif case == "resources":
    # The archive is the program's class source: resources by relative and
    # absolute name, never a class file, null for a missing entry.
    entries = dict(classes)
    entries["loadfix/data.txt"] = b"in the package"
    entries["data.txt"] = b"at the root"
    status, lines = run(pack(entries), "loadfix.Resources")
    expected = ["data.txt: in the package", "/loadfix/data.txt: in the package", "/data.txt: at the root",
                "Square.class: none", "missing.txt: none", "main done"]
    got = [l for l in lines if l and not l.startswith("KELP Warning: ")]
    check(status == 0 and got == expected, "status %d, got:\n%s" % (status, "\n".join(got)))
elif case == "verify-errors":
    # Each row of the bad-bytecode table: the class fails in the verify
    # pass with its code, the others run, and a call into it raises the error.
    bad = os.environ["TORV_BAD_CLASSES"]
    entries = dict(classes)
    for name in sorted(os.listdir(os.path.join(bad, "bad"))):
        with open(os.path.join(bad, "bad", name), "rb") as f:
            entries["bad/" + name] = f.read()
    with open(os.path.join(bad, "expected.txt")) as f:
        rows = [line.split() for line in f if line.strip()]
    status, lines = run(pack(entries), *[name for name, _ in rows])
    text = "\n".join(lines)
    check(status == 0 and "main done" in lines, "the program runs to its end, status %d:\n%s" % (status, text))
    for name, code in rows:
        warning = "KELP Warning: verify %s: verify error %s in %s" % (name, code, name)
        check(warning in lines, "the warning %r" % warning)
        check(name + ": java.lang.NoClassDefFoundError" in lines, name + " raises its error when used")
    if failures:
        failures.append("output:\n" + text)
else:
    failures.append("no case " + case)

for f in failures:
    print("FAILED " + case + ": " + f)
sys.exit(1 if failures else 0)
