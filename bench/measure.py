"""Runs the kernels as Java and as C under qemu, alternately, and prints the
table of medians: kernel time inside the program, wall-clock time and peak
memory of the process, the ratio Java/C, start-up time to the first line and
the image builder's compiler throughput. Exits 1 when a checksum differs."""

import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import time

KERNELS = ["sieve", "fib", "nbody", "strings", "bintrees", "quicksort", "hashtable", "calls", "vector", "files", "dtoa",
           "strtod"]
QEMU = ["qemu-arm", "-cpu", "arm926"]
# A heap well below what the allocating kernels allocate, so that they run the collector.
JAVA_OPTIONS = ["-heapsize", "4M"]


class Run:
    def __init__(self, wall_ms, peak_kb, first_line_ms, output, status):
        self.wall_ms = wall_ms
        self.peak_kb = peak_kb
        self.first_line_ms = first_line_ms
        self.output = output
        self.status = status

    def value(self, key):
        # Java's console lines carry the runtime's "[JAVA]" prefix.
        match = re.search(r"^(?:\[JAVA\])?%s (-?\d+)$" % key, self.output, re.M)
        return int(match.group(1)) if match else None


def run(command):
    """One process: wall-clock time, the peak resident set of the qemu process
    (the kernel's rusage for the reaped child), and when its first line came."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    first = process.stdout.readline()
    first_line_ms = (time.monotonic() - start) * 1000
    rest = process.stdout.read()
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall_ms = (time.monotonic() - start) * 1000
    process.returncode = os.waitstatus_to_exitcode(status)
    output = (first + rest).decode("utf-8", "replace")
    return Run(wall_ms, usage.ru_maxrss, first_line_ms, output, process.returncode)


def median(values):
    return statistics.median(values) if values else float("nan")


def geomean(values):
    values = [v for v in values if v > 0 and math.isfinite(v)]
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def ratio(java, c):
    # Kernel times are whole milliseconds; a C time below one counts as one.
    return java / max(c, 1)


def builder_report(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    summary = re.search(r"imagebuilder: (\d+) methods, (\d+) bytes of code, built in (\d+) ms", text)
    compiled = re.search(r"imagebuilder: compiled (\d+) bytes of bytecode in (\d+) ms \(final pass\), (\d+) bytes/s", text)
    if not summary or not compiled:
        return ["compiler: the image builder's report was not found in the build log"]
    methods, code, build_ms = (int(g) for g in summary.groups())
    bytecode, compile_ms, per_second = (int(g) for g in compiled.groups())
    return [
        "compiler: %d methods, %d bytes of bytecode -> %d bytes of ARM code (%.2f bytes per bytecode byte)"
        % (methods, bytecode, code, code / bytecode if bytecode else float("nan")),
        "compiler: %d ms compiling in the final pass = %.0f KB of bytecode/s;"
        " whole image build (two passes, reading to writing) %d ms"
        % (compile_ms, per_second / 1024, build_ms),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--java", required=True)
    parser.add_argument("--c", required=True)
    parser.add_argument("--build-log", required=True)
    parser.add_argument("kernels", nargs="*", default=KERNELS)
    args = parser.parse_args()

    def java(name):
        return QEMU + [args.java] + JAVA_OPTIONS + ["bench.Main", name]

    def c(name):
        return QEMU + [args.c, name]

    results = {(side, k): [] for side in ("java", "c") for k in args.kernels + ["hello"]}
    failures = []
    for i in range(args.runs):
        print("run %d of %d ..." % (i + 1, args.runs), file=sys.stderr, flush=True)
        for kernel in ["hello"] + args.kernels:
            for side, command in (("java", java), ("c", c)):
                r = run(command(kernel))
                if r.status != 0 or (kernel != "hello" and r.value("checksum") is None):
                    failures.append("%s %s: status %d, output: %s" % (side, kernel, r.status, r.output.strip()[-300:]))
                results[(side, kernel)].append(r)

    lines = ["%s, %d runs each, medians; %s" % (time.strftime("%Y-%m-%d %H:%M %Z"), args.runs, qemu_version())]
    header = "%-10s %9s %9s %7s  %9s %9s %7s  %8s %8s  %s" % (
        "kernel", "java ms", "c ms", "java/c", "java wall", "c wall", "wall/c", "java MB", "c MB", "checksum")
    lines += [header, "-" * len(header)]
    ratios, wall_ratios = [], []
    mismatch = False
    for kernel in args.kernels:
        jr, cr = results[("java", kernel)], results[("c", kernel)]
        sums = set(r.value("checksum") for r in jr + cr)
        same = len(sums) == 1 and None not in sums
        mismatch |= not same
        j_ms = median([r.value("time_ms") for r in jr if r.value("time_ms") is not None])
        c_ms = median([r.value("time_ms") for r in cr if r.value("time_ms") is not None])
        j_wall = median([r.wall_ms for r in jr])
        c_wall = median([r.wall_ms for r in cr])
        ratios.append(ratio(j_ms, c_ms))
        wall_ratios.append(j_wall / c_wall)
        lines.append("%-10s %9.0f %9.0f %7.2f  %9.0f %9.0f %7.2f  %8.1f %8.1f  %s" % (
            kernel, j_ms, c_ms, ratios[-1], j_wall, c_wall, wall_ratios[-1],
            median([r.peak_kb for r in jr]) / 1024, median([r.peak_kb for r in cr]) / 1024,
            ("%d ok" % sums.pop()) if same else "MISMATCH " + " ".join(str(s) for s in sorted(sums, key=str))))
    lines.append("-" * len(header))
    lines.append("%-10s %9s %9s %7.2f  %9s %9s %7.2f" % ("geomean", "", "", geomean(ratios), "", "", geomean(wall_ratios)))
    jh, ch = results[("java", "hello")], results[("c", "hello")]
    lines.append("start-up to the first line: java %.0f ms, c %.0f ms; peak memory of the process: java %.1f MB, c %.1f MB"
                 % (median([r.first_line_ms for r in jh]), median([r.first_line_ms for r in ch]),
                    median([r.peak_kb for r in jh]) / 1024, median([r.peak_kb for r in ch]) / 1024))
    lines += builder_report(args.build_log)
    print("\n".join(lines))
    for failure in failures:
        print("failed: " + failure, file=sys.stderr)
    if mismatch or failures:
        sys.exit(1)


def qemu_version():
    out = subprocess.run(QEMU[:1] + ["--version"], capture_output=True, text=True).stdout
    return out.splitlines()[0] if out else "qemu-arm"


if __name__ == "__main__":
    main()
