#!/usr/bin/env python3
"""One case of compiled suite images under qemu: an archive compiled by
"torv -compile" into its image and its repacked archive, then run by a
later process with "torv -image", or an image damaged as the case says
and refused.

    image_case.py <torv> <imagetool> <fixtures.jar> <expected-main-output> <work dir> <case> [jar...]

The device root is <work>/root; the device's image key lies outside it
(TORV_IMAGE_KEY), and every image written is also read by the
independent image tool with that key.
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import zipfile

import fixture_archive

torv, tool, fixtures, expected_file, work, case = sys.argv[1:7]
extra_jars = sys.argv[7:]
root = os.path.join(work, "root")
key_file = os.path.join(work, "keys", "image.key")
IMAGE = "app.image"
REPACKED = "app.jah"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def fresh():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(root, "Windows", "appdb"))


def pack(entries, name="app.jar"):
    """The entries packed into the device root."""
    fixture_archive.pack(entries, os.path.join(work, "tree"), os.path.join(root, name))


def run(args, options=(), key=None, file_limit=None, timeout=900):
    env = dict(os.environ, TORV_DEVICE_ROOT=root, TORV_IMAGE_KEY=key or key_file)

    def limit():
        if file_limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))

    done = subprocess.run(["qemu-arm", "-cpu", "arm926", torv] + list(options) + list(args), env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, preexec_fn=limit)
    return done.returncode, fixture_archive.console_lines(done.stdout)


def program_output(lines):
    return "\n".join(l for l in lines if not l.startswith("KELP Warning: ")
                     and not l.startswith("torv:")).rstrip("\n") + "\n"


def compile_suite(jar="app.jar", options=(), **kw):
    return run(["-compile", jar, IMAGE, REPACKED], options, **kw)


def tool_read(name=IMAGE, path=None, key=None):
    """The tool's reading of an image; its status, and whether the code matched."""
    with open(key or key_file, "rb") as f:
        hexkey = f.read().hex()
    done = subprocess.run(["python3", tool, os.path.join(root, name), "--path", path or name, "--key", hexkey],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout.decode()


def check_compiled(status, lines):
    text = "\n".join(lines)
    check(status == 0, "compiling exits 0, got %d:\n%s" % (status, text))
    check(os.path.exists(os.path.join(root, IMAGE)), "the image is written")
    with zipfile.ZipFile(os.path.join(root, REPACKED)) as z:
        names = z.namelist()
    check(not any(n.endswith(".class") for n in names), "the repacked archive has no class files: %s" % names)
    code, out = tool_read()
    check(code == 0 and '"mac": "ok"' in out.replace("'", '"'), "the tool reads the image, its code matching:\n" + out[:2000])
    return names


# The swapping case: classes whose constant pools together outgrow the heap
# the case compiles in, while any one of them fits easily.
SWAP_POOL_CLASSES = 12
SWAP_POOL_INTEGERS = 16000
SWAP_HEAP = "768K"


def pool_class(name, version, integers):
    """A class file of no members whose constant pool holds that many distinct Integer constants."""
    def utf8(text):
        data = text.encode()
        return b"\x01" + len(data).to_bytes(2, "big") + data

    pool = [utf8(name), b"\x07\x00\x01", utf8("java/lang/Object"), b"\x07\x00\x03"]
    pool += [b"\x03" + ((0x9E3779B9 * (i + 1)) & 0xFFFFFFFF).to_bytes(4, "big") for i in range(integers)]
    return (b"\xca\xfe\xba\xbe" + version + (len(pool) + 1).to_bytes(2, "big") + b"".join(pool)
            + b"\x00\x21\x00\x02\x00\x04" + b"\x00\x00" * 4)


def leftovers():
    """Files a compilation may leave in the device root besides its archive."""
    found = []
    for folder, _, files in os.walk(root):
        for f in files:
            if not f.endswith(".jar") and f != "registry.reg":
                found.append(os.path.relpath(os.path.join(folder, f), root))
    return sorted(found)


def refused(data, what, key=None, path=IMAGE):
    with open(os.path.join(root, path), "wb") as f:
        f.write(data)
    status, lines = run(["-image", path, REPACKED, "loadfix.Main"], key=key)
    text = "\n".join(lines)
    check(status == 3, "%s: exit status 3, got %d:\n%s" % (what, status, text))
    check("image refused (3)" in text, "%s: the refusal is said:\n%s" % (what, text))
    check("main done" not in text and "Program" not in text, "%s: nothing of it runs:\n%s" % (what, text))


fresh()
classes = fixture_archive.fixture_classes(fixtures)
with open(expected_file, encoding="latin-1") as f:
    expected = f.read()

if case in ("program", "program-small-heap"):
    # Compiled once; a later process runs it from the image alone: the
    # repacked archive has no class file to compile again.
    pack(classes)
    check_compiled(*compile_suite())
    options = ["-heapsize", "768K", "-Xcompactgc"] if case == "program-small-heap" else []
    status, lines = run(["-image", IMAGE, REPACKED, "loadfix.Main"], options)
    check(status == 0, "the image runs, status %d" % status)
    got = program_output(lines)
    check(got == expected, "output differs from the JDK's:\n--- got\n%s--- expected\n%s" % (got, expected))
    status, lines = run(["-jar", "app.jar", "loadfix.Main"], options)
    check(program_output(lines) == got, "the archive road prints the same:\n" + "\n".join(lines))
elif case == "corpus":
    HARNESS = b"com/torv/test/Checks"
    RENAMED = b"corpusrun/RoadChecks"
    entries = {}
    for jar in extra_jars:
        with zipfile.ZipFile(jar) as z:
            for name in z.namelist():
                if name.endswith(".class"):
                    entries[name.replace(HARNESS.decode(), RENAMED.decode())] = z.read(name).replace(HARNESS, RENAMED)
    pack(entries)
    check_compiled(*compile_suite())
    status, lines = run(["-image", IMAGE, REPACKED, "corpusrun.CorpusRun"])
    text = "\n".join(lines)
    check(status == 0 and "corpus: FAILED" not in text and "passed," in text and "KELP Warning" not in text,
          "the corpus passes from its image, status %d:\n%s" % (status, text[-4000:]))
elif case == "refused":
    pack(classes)
    check_compiled(*compile_suite())
    with open(os.path.join(root, IMAGE), "rb") as f:
        good = f.read()
    status, lines = run(["-image", "none.image", REPACKED, "loadfix.Main"])
    check(status == 3 and any("image refused (2)" in l for l in lines), "a missing image is 2:\n" + "\n".join(lines))

    def changed(at, value=None):
        b = bytearray(good)
        b[at] = value if value is not None else b[at] ^ 0x01
        return bytes(b)

    trailer = int.from_bytes(good[24:28], "big")
    refused(changed(7), "another build's stamp")
    refused(changed(15, 1), "parameter 1")
    refused(changed(21), "a byte of the header")
    refused(changed(28 + (trailer - 28) // 2), "a byte of the body")
    refused(changed(trailer + 8), "a byte of the trailer")
    refused(changed(len(good) - 5), "a byte of the code")
    refused(good[:-32], "the code removed")
    refused(good + b"\0\0\0\0", "bytes appended")
    cuts = [3, 20, 27, 28, 29, (28 + trailer) // 2, trailer - 1, trailer + 3, len(good) - 40, len(good) - 1]
    for at in cuts:
        refused(good[:at], "cut at %d of %d" % (at, len(good)))
    # A good image under another name, and one made under another key.
    os.remove(os.path.join(root, IMAGE))
    with open(os.path.join(root, "other.image"), "wb") as f:
        f.write(good)
    refused(good, "another suite's image renamed", path="renamed.image")
    other_key = os.path.join(work, "keys", "other.key")
    with open(other_key, "wb") as f:
        f.write(os.urandom(32))
    refused(good, "made under another device key", key=other_key)
    # The tool agrees on what is broken.
    code, out = tool_read("other.image", path=IMAGE)
    check(code == 0 and '"mac": "ok"' in out.replace("'", '"'), "the tool reads the good image under the name it was made for")
    code, out = tool_read("renamed.image")
    check('"mac": "ok"' not in out.replace("'", '"'), "and its code does not match under another name")
    # After all of that, the good image still runs.
    os.replace(os.path.join(root, "other.image"), os.path.join(root, IMAGE))
    status, lines = run(["-image", IMAGE, REPACKED, "loadfix.Main"])
    check(status == 0 and program_output(lines) == expected, "the good image runs:\n" + "\n".join(lines))
elif case == "resources-only":
    pack({"data.txt": b"no classes here"})
    status, lines = compile_suite()
    text = "\n".join(lines)
    check(status == 3 and "not compiled (0)" in text, "no class entry is code 0, status %d:\n%s" % (status, text))
    check(leftovers() == [], "no file is left: %s" % leftovers())
elif case == "override":
    # An entry named after a class of the image is skipped; the rest compiles.
    entries = dict(classes)
    entries["java/lang/Runnable.class"] = classes["loadfix/Shape.class"]
    pack(entries)
    status, lines = compile_suite()
    check(any(l == "KELP Warning: attempt to override class java.lang.Runnable" for l in lines),
          "the override warning:\n" + "\n".join(lines))
    check_compiled(status, lines)
    status, lines = run(["-image", IMAGE, REPACKED, "loadfix.Main"])
    check(status == 0 and program_output(lines) == expected, "the suite runs:\n" + "\n".join(lines))
elif case == "swapping":
    # A heap too small for the first attempt: the retry swaps, succeeds and
    # leaves no swap file. The pool classes make the difference: every
    # defined class keeps its constant pool until it is compiled, so without
    # the swap file all of theirs are held at once, with it one at a time.
    entries = dict(classes)
    version = classes["loadfix/Main.class"][4:8]
    for k in range(SWAP_POOL_CLASSES):
        entries["swapfill/Pool%d.class" % k] = pool_class("swapfill/Pool%d" % k, version, SWAP_POOL_INTEGERS)
    pack(entries)
    status, lines = compile_suite(options=sys.argv[7:] or ["-heapsize", SWAP_HEAP])
    text = "\n".join(lines)
    check("KELP: Compiling with swapping enabled." in lines, "the retry is said:\n" + text)
    check_compiled(status, lines)
    check(leftovers() == [IMAGE, REPACKED], "only the image and the repacked archive: %s" % leftovers())
    status, lines = run(["-image", IMAGE, REPACKED, "loadfix.Main"])
    check(status == 0 and program_output(lines) == expected, "the swapped compilation runs:\n" + "\n".join(lines))
elif case == "write-fails":
    # A file-size limit stops the image mid-way: the error is reported and
    # the partial image removed.
    pack(classes)
    status, lines = compile_suite(file_limit=1000)
    text = "\n".join(lines)
    check(status == 3 and "torv: app.jar: " in text, "the failure is reported, status %d:\n%s" % (status, text))
    check(leftovers() == [], "no partial file is left: %s" % leftovers())
else:
    failures.append("no case " + case)

for f in failures:
    print("FAILED " + case + ": " + f)
sys.exit(1 if failures else 0)
