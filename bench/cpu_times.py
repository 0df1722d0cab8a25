"""CPU time of the kernels for two builds of the runtime and the C program,
for a machine too loaded for bench/run.sh's wall-clock figures: the qemu
process's user and system time (wait4), the least over the runs, less that
of a "hello" run of the same program, each kernel run by the first runtime,
the second and C in turn.

    python3 bench/cpu_times.py runs first-torv_program second-torv_program bench_c kernel...

The runtimes are torv_program builds of bench/java (bench/run.sh makes one);
TORV_DEVICE_ROOT must name a writable folder for the files kernel.
"""
import math
import os
import re
import subprocess
import sys

QEMU = ["qemu-arm", "-cpu", "arm926"]
JAVA_OPTIONS = ["-heapsize", "4M"]


def cpu_ms(command):
    """The process's CPU time in ms and its checksum line (or its output's end when it has none)."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = process.stdout.read()
    process.stdout.close()
    _, _, usage = os.wait4(process.pid, 0)
    match = re.search(rb"checksum (-?\d+)", output)
    return (usage.ru_utime + usage.ru_stime) * 1000, match.group(1).decode() if match else output[-200:]


def main():
    if len(sys.argv) < 6 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    first, second, c = sys.argv[2:5]
    kernels = sys.argv[5:]
    sides = (("first", lambda k: QEMU + [first] + JAVA_OPTIONS + ["bench.Main", k]),
             ("second", lambda k: QEMU + [second] + JAVA_OPTIONS + ["bench.Main", k]),
             ("c", lambda k: QEMU + [c, k]))
    least = {}
    checksums = {}
    for _ in range(runs):
        for kernel in ["hello"] + kernels:
            for side, command in sides:
                ms, checksum = cpu_ms(command(kernel))
                least[kernel, side] = min(least.get((kernel, side), ms), ms)
                checksums[kernel, side] = checksum
    print("%-10s %9s %9s %7s %8s %8s %13s" % ("kernel", "first", "second", "c", "first/c", "second/c", "second/first"))
    ratios = {"first": [], "second": []}
    for kernel in kernels:
        t = {side: least[kernel, side] - least["hello", side] for side, _ in sides}
        for side in ratios:
            ratios[side].append(t[side] / t["c"])
        same = "ok" if checksums[kernel, "first"] == checksums[kernel, "second"] == checksums[kernel, "c"] else "CHECKSUM"
        print("%-10s %9.0f %9.0f %7.0f %8.2f %8.2f %13.2f %s" % (kernel, t["first"], t["second"], t["c"],
              t["first"] / t["c"], t["second"] / t["c"], t["second"] / t["first"], same))
    geomean = {side: math.exp(sum(map(math.log, v)) / len(v)) for side, v in ratios.items()}
    print("geomean %28s %8.2f %8.2f" % ("", geomean["first"], geomean["second"]))


if __name__ == "__main__":
    main()
