"""Compiles the kernels' archive into a suite image and runs each kernel
from it and from the built-in image, alternately under qemu; prints the
medians: compile time (less a start-up) and bytecode bytes per second (goal
1 MB/s), the image's size, the load time (less the same start-up; goal a
fifth of the compile time or less), the peak resident set while compiling,
and the kernel's time on both (goal: equal)."""

import argparse
import os
import statistics
import struct
import sys
import zipfile

from measure import JAVA_OPTIONS, QEMU, run

KERNELS = ["sieve", "fib", "nbody", "strings", "bintrees", "quicksort", "hashtable", "calls", "vector", "dtoa",
           "strtod"]


def bytecode_bytes(archive):
    """The code length of every method of every class file in the archive."""
    total = 0
    with zipfile.ZipFile(archive) as z:
        for name in z.namelist():
            if name.endswith(".class"):
                total += code_of(z.read(name))
    return total


def code_of(data):
    at = 8
    count = struct.unpack_from(">H", data, at)[0]
    at += 2
    utf = {}
    i = 1
    while i < count:
        tag = data[at]
        if tag == 1:
            n = struct.unpack_from(">H", data, at + 1)[0]
            utf[i] = data[at + 3:at + 3 + n]
            at += 3 + n
        elif tag in (5, 6):
            at += 9
            i += 1
        elif tag in (7, 8):
            at += 3
        else:
            at += 5
        i += 1
    at += 6
    interfaces = struct.unpack_from(">H", data, at)[0]
    at += 2 + 2 * interfaces
    total = 0
    for members in range(2):
        n = struct.unpack_from(">H", data, at)[0]
        at += 2
        for _ in range(n):
            attributes = struct.unpack_from(">H", data, at + 6)[0]
            at += 8
            for _ in range(attributes):
                name, length = struct.unpack_from(">HI", data, at)
                if members == 1 and utf.get(name) == b"Code":
                    total += struct.unpack_from(">I", data, at + 10)[0]
                at += 6 + length
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--image", required=True)
    parser.add_argument("--torv", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()
    d = args.dir
    archive, image, repacked = d + "/kernels.jar", d + "/kernels.image", d + "/kernels.jah"
    torv = QEMU + [args.torv] + JAVA_OPTIONS
    compile_ms, load_ms, boot_ms, peak_kb = [], [], [], []
    for _ in range(args.runs):
        boot = run(torv + ["-version"])
        done = run(torv + ["-compile", archive, image, repacked])
        if done.status != 0:
            print("compiling failed:\n" + done.output[-3000:])
            sys.exit(1)
        hello = run(torv + ["-image", image, repacked, "bench.Main", "hello"])
        if hello.status != 0:
            print("the image does not run:\n" + hello.output[-3000:])
            sys.exit(1)
        boot_ms.append(boot.wall_ms)
        compile_ms.append(done.wall_ms - boot.wall_ms)
        load_ms.append(hello.wall_ms - boot.wall_ms)
        peak_kb.append(done.peak_kb)
    code = bytecode_bytes(os.path.join(args.root, archive))
    size = os.path.getsize(os.path.join(args.root, image))
    c, l = statistics.median(compile_ms), statistics.median(load_ms)
    print("bytecode %d bytes; compile %.0f ms (start-up %.0f ms less) = %.0f KB/s (goal 1024 KB/s);"
          " peak resident %d KB" % (code, c, statistics.median(boot_ms), code / max(c, 1) * 1000 / 1024,
                                    statistics.median(peak_kb)))
    print("image %d bytes; load and hello %.0f ms = %.2f of the compile time (goal 0.20 or less)" % (size, l, l / max(c, 1)))
    print("%-10s %10s %10s %8s" % ("kernel", "built-in", "suite", "ratio"))
    bad = False
    for kernel in KERNELS:
        builtin, suite = [], []
        for _ in range(args.runs):
            a = run(QEMU + [args.image] + JAVA_OPTIONS + ["bench.Main", kernel])
            b = run(torv + ["-image", image, repacked, "bench.Main", kernel])
            if a.value("checksum") is None or a.value("checksum") != b.value("checksum"):
                print("%s: checksums differ\n%s" % (kernel, b.output[-2000:]))
                bad = True
                break
            builtin.append(a.value("time_ms"))
            suite.append(b.value("time_ms"))
        if builtin and suite:
            i, s = statistics.median(builtin), statistics.median(suite)
            print("%-10s %10.0f %10.0f %8.2f" % (kernel, i, s, s / max(i, 1)))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
