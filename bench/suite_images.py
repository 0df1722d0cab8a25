"""Compiled suite images under qemu, through the timing program
imagebench.ImageBench: each generated suite compiled into its image and
loaded from it several times (medians), then the kernels run from their
suite image and from the built-in image, alternately. Checksums are checked
against the JDK's run of the same classes. Exits 1 when one differs."""

import argparse
import os
import statistics
import subprocess
import sys

from measure import JAVA_OPTIONS, QEMU, run

KERNELS = ["sieve", "fib", "nbody", "strings", "bintrees", "quicksort", "hashtable", "calls", "vector", "dtoa",
           "strtod"]
SUITES = [("100 KB", "s100"), ("1 MB", "s1024")]
# Room for the 1 MB suite's classes while they are compiled.
COMPILE_OPTIONS = ["-heapsize", "32M"]


def least_heap(bench, archive, image, repacked):
    """The smallest -heapsize, to 128 KB, in which the suite compiles at the first attempt (no swap file)."""
    def fits(kb):
        c = run(bench + ["-heapsize", "%dK" % kb, "imagebench.ImageBench", "compile", archive, image, repacked])
        return c.value("compile_ms") is not None and "Compiling with swapping enabled." not in c.output

    low, high = 256, 32 * 1024
    if not fits(high):
        return None
    while high - low > 128:
        middle = (low + high) // 2 // 128 * 128
        if fits(middle):
            high = middle
        else:
            low = middle
    return high


def jdk_checksum(archive):
    done = subprocess.run(["java", "-cp", archive, "gen.Main"], stdout=subprocess.PIPE, check=True)
    return done.stdout.decode().strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--program", required=True)
    parser.add_argument("--root", required=True, help="the device root")
    parser.add_argument("--dir", required=True, help="the folder of the archives under the device root")
    args = parser.parse_args()
    bench = QEMU + [args.program]
    bad = False

    print("%-7s %9s %11s %9s %10s %9s %9s %10s %9s %11s %7s" % ("suite", "bytecode", "compile ms", "KB/s",
          "image KB", "peak KB", "least KB", "load ms", "load/comp", "gc (n, ms)", "run ok"))
    for label, name in SUITES:
        archive = "%s/%s.jar" % (args.dir, name)
        image = "%s/%s.image" % (args.dir, name)
        repacked = "%s/%s.jah" % (args.dir, name)
        expected = jdk_checksum(os.path.join(args.root, archive))
        compiles, loads, peaks, gcs = [], [], [], []
        bytecode = 0
        ok = True
        for _ in range(args.runs):
            c = run(bench + COMPILE_OPTIONS + ["imagebench.ImageBench", "compile", archive, image, repacked])
            if c.value("compile_ms") is None:
                print("%s: the compilation failed:\n%s" % (label, c.output[-3000:]))
                sys.exit(1)
            compiles.append(c.value("compile_ms"))
            peaks.append(c.value("peak_heap"))
            gcs.append((c.value("gc_count"), c.value("gc_ms")))
            bytecode = c.value("bytecode_bytes")
            l = run(bench + COMPILE_OPTIONS + ["imagebench.ImageBench", "load", image, repacked, "gen.Main"])
            if l.value("load_ms") is None or ("checksum %d" % (l.value("checksum") or 0)) != expected:
                print("%s: from its image: %s, the JDK: %s\n%s" % (label, l.value("checksum"), expected,
                      l.output[-3000:]))
                ok = False
                bad = True
                break
            loads.append(l.value("load_ms"))
        if not compiles or not loads:
            continue
        compile_ms = statistics.median(compiles)
        load_ms = statistics.median(loads)
        size = os.path.getsize(os.path.join(args.root, image))
        gc = gcs[len(gcs) // 2]
        least = least_heap(bench, archive, image, repacked)
        print("%-7s %9d %11.0f %9.0f %10.0f %9.0f %9s %10.0f %9.2f %11s %7s" % (label, bytecode, compile_ms,
              bytecode / 1024.0 / (compile_ms / 1000.0), size / 1024.0, statistics.median(peaks) / 1024.0,
              least if least is not None else "-", load_ms, load_ms / compile_ms, "%d, %d" % gc,
              "yes" if ok else "no"))
    print("(goals: at least 1024 KB/s compiled; load time at most 0.20 of the compile time. peak: the heap in use")
    print(" sampled at each progress step, garbage included; least: the smallest -heapsize, to 128 KB, that")
    print(" compiles the suite at the first attempt)")

    # The kernels: compiled once into a suite image, then run from it and from the built-in image.
    c = run(bench + COMPILE_OPTIONS + ["imagebench.ImageBench", "compile", args.dir + "/kernels.jar",
                                       args.dir + "/kernels.image", args.dir + "/kernels.jah"])
    if c.value("compile_ms") is None:
        print("the kernels' compilation failed:\n" + c.output[-3000:])
        sys.exit(1)
    print()
    print("%-10s %10s %10s %8s" % ("kernel", "built-in", "suite", "ratio"))
    for kernel in KERNELS:
        builtin_times, suite_times = [], []
        for _ in range(args.runs):
            b = run(bench + JAVA_OPTIONS + ["bench.Main", kernel])
            s = run(bench + JAVA_OPTIONS + ["imagebench.ImageBench", "load", args.dir + "/kernels.image",
                                            args.dir + "/kernels.jah", "bench.Main", kernel])
            if b.value("checksum") is None or b.value("checksum") != s.value("checksum"):
                print("%s: checksums differ (built-in %s, suite %s)\n%s" % (kernel, b.value("checksum"),
                      s.value("checksum"), s.output[-2000:]))
                bad = True
                break
            builtin_times.append(b.value("time_ms"))
            suite_times.append(s.value("time_ms"))
        if suite_times:
            i, s = statistics.median(builtin_times), statistics.median(suite_times)
            print("%-10s %10.0f %10.0f %8.2f" % (kernel, i, s, s / max(i, 1)))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
