"""Runs each kernel compiled into the image and loaded through the archive
road, alternately under qemu, and prints the medians: the kernel's time
inside the program on both roads and their ratio (goal 1.0: the same
compiler), the road's phases before the first line, the time to the first
line on both, and the bytecode bytes compiled per second (goal: 1 MB/s)."""

import argparse
import statistics
import sys

from measure import JAVA_OPTIONS, QEMU, run

KERNELS = ["sieve", "fib", "nbody", "strings", "bintrees", "quicksort", "hashtable", "calls", "vector", "dtoa",
           "strtod"]
# The generated suites hold a few hundred classes whose records and bytecode wait in the heap until linked.
SUITE_HEAP = "32M"
PHASES = ["read_ms", "define_ms", "prepare_ms", "verify_ms", "compile_ms"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--image", required=True)
    parser.add_argument("--road", required=True)
    parser.add_argument("--archive", required=True)
    parser.add_argument("--suite", action="append", default=[],
                        help="a generated suite (bench/suitegen) whose compile rate is measured too")
    args = parser.parse_args()
    image_command = QEMU + [args.image] + JAVA_OPTIONS + ["bench.Main"]
    road_command = QEMU + [args.road] + JAVA_OPTIONS + ["loadbench.LoadBench", args.archive, "bench.Main"]
    bad = False
    rows = []
    for kernel in KERNELS + ["hello"]:
        image_times, road_times, phases, first = [], [], {k: [] for k in PHASES + ["bytecode_bytes", "load_ms"]}, ([], [])
        for _ in range(args.runs):
            image = run(image_command + [kernel])
            road = run(road_command + [kernel])
            if kernel != "hello":
                if image.value("checksum") != road.value("checksum") or image.value("checksum") is None:
                    print("%s: checksums differ (image %s, road %s)\n%s" % (kernel, image.value("checksum"),
                          road.value("checksum"), road.output[-2000:]))
                    bad = True
                    break
                image_times.append(image.value("time_ms"))
                road_times.append(road.value("time_ms"))
            else:
                first[0].append(image.first_line_ms)
                # The road's first line is its first phase report; the program's own line comes after load_ms.
                first[1].append(road.wall_ms)
            for key in phases:
                if road.value(key) is not None:
                    phases[key].append(road.value(key))
        if kernel != "hello" and image_times:
            i, r = statistics.median(image_times), statistics.median(road_times)
            rows.append((kernel, i, r, r / max(i, 1)))
        if kernel == "hello":
            hello = (statistics.median(first[0]), statistics.median(first[1]),
                     {k: statistics.median(v) for k, v in phases.items() if v})
    print("%-10s %10s %10s %8s" % ("kernel", "image ms", "road ms", "ratio"))
    for kernel, i, r, q in rows:
        print("%-10s %10.0f %10.0f %8.2f%s" % (kernel, i, r, q, "" if abs(q - 1) <= 0.05 else "  (more than 5 % off)"))
    image_first, road_wall, p = hello
    print("hello on the image: first line after %.0f ms" % image_first)
    print("hello through the road: whole run %.0f ms; loading %.0f ms = read %.0f + define %.0f + prepare %.0f"
          " + verify %.0f + compile %.0f (ms)" % (road_wall, p.get("load_ms", 0), p.get("read_ms", 0),
          p.get("define_ms", 0), p.get("prepare_ms", 0), p.get("verify_ms", 0), p.get("compile_ms", 0)))
    compile_ms = p.get("compile_ms", 0)
    if compile_ms > 0:
        rate = p.get("bytecode_bytes", 0) / (compile_ms / 1000.0)
        print("compiled %d bytes of bytecode at %.0f KB/s (goal 1024 KB/s)" % (p.get("bytecode_bytes", 0), rate / 1024))
    # The same load a second time in one process: the emulator has translated the compiler's own code by then,
    # which on a suite this small is most of the first load's compile phase.
    warm = [run(QEMU + [args.road] + JAVA_OPTIONS + ["loadbench.LoadBench", "-warm", args.archive, "bench.Main", "hello"])
            for _ in range(args.runs)]
    warm_ms = statistics.median([w.value("compile_ms") or 0 for w in warm])
    if warm_ms > 0:
        print("a second load in the same process: compile %.0f ms, %.0f KB/s"
              % (warm_ms, warm[0].value("bytecode_bytes") / (warm_ms / 1000.0) / 1024))
    for suite in args.suite:
        bad = suite_rates(args, suite) or bad
    sys.exit(1 if bad else 0)


def suite_rates(args, suite):
    """The compile phase of a generated suite, loaded once in a fresh process and once more after a first load
    in the same one (the emulator has then translated the compiler's own code): medians, and bytes per second."""
    command = QEMU + [args.road, "-heapsize", SUITE_HEAP, "loadbench.LoadBench"]
    checksums = set()
    rates = []
    for warm in ([], ["-warm"]):
        results = [run(command + warm + [suite, "gen.Main"]) for _ in range(args.runs)]
        checksums.update(r.value("checksum") for r in results)
        compile_ms = statistics.median([r.value("compile_ms") or 0 for r in results])
        size = results[0].value("bytecode_bytes") or 0
        rates.append((compile_ms, size / max(compile_ms, 1) * 1000.0 / 1024))
    if len(checksums) != 1 or None in checksums:
        print("%s: checksums differ between runs (%s)" % (suite, sorted(str(c) for c in checksums)))
        return True
    (cold_ms, cold_rate), (warm_ms, warm_rate) = rates
    print("%s: %d bytes of bytecode compiled in %.0f ms (%.0f KB/s), after a first load in the same process"
          " in %.0f ms (%.0f KB/s); goal 1024 KB/s" % (suite, size, cold_ms, cold_rate, warm_ms, warm_rate))
    return False


if __name__ == "__main__":
    main()
