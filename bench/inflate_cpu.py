"""CPU time of the inflate benchmark's stream source (or array) for two
builds of the runtime and for C, for a machine too loaded for the
wall-clock medians of inflate.sh: the qemu process's user and system time
(wait4) of a run of `passes` passes less that of a run of one pass, the
least over the runs, the first build, the second and C run in turn.

    python3 bench/inflate_cpu.py runs passes first-torv_program second-torv_program inflate_bench entry.z [array|stream]

The runtimes are torv_program builds of bench/inflate/java (inflate.sh makes
one); TORV_DEVICE_ROOT must hold zipbench/ (inflate.sh writes it); entry.z is
a file name in it, as text.z or noise.z.
"""
import os
import subprocess
import sys

QEMU = ["qemu-arm", "-cpu", "arm926"]


def cpu_ms(command):
    """The process's CPU time in ms and its checksum."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = process.stdout.read().decode(errors="replace")
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0 or "checksum" not in output:
        sys.exit("failed: %s\n%s" % (" ".join(command), output[-400:]))
    return (usage.ru_utime + usage.ru_stime) * 1000, output.split("checksum")[-1].split()[0]


def main():
    if len(sys.argv) not in (7, 8) or not sys.argv[1].isdigit() or not sys.argv[2].isdigit() or int(sys.argv[2]) < 2:
        sys.exit(__doc__)
    runs, passes = int(sys.argv[1]), int(sys.argv[2])
    first, second, c, entry = sys.argv[3:7]
    source = sys.argv[7] if len(sys.argv) == 8 else "stream"
    root = os.environ["TORV_DEVICE_ROOT"]
    java = lambda program, n: QEMU + [program, "-heapsize", "4M", "com.torv.io.InflateBench",
                                      "\\zipbench\\" + entry, "1", str(n), source]
    sides = (("first", lambda n: java(first, n)), ("second", lambda n: java(second, n)),
             ("c", lambda n: QEMU + [c, os.path.join(root, "zipbench", entry), "1", str(n), source]))
    least = {}
    checksums = set()
    for _ in range(runs):
        for n in (1, passes):
            for side, command in sides:
                ms, checksum = cpu_ms(command(n))
                least[side, n] = min(least.get((side, n), ms), ms)
                checksums.add(checksum)
    per_pass = {side: (least[side, passes] - least[side, 1]) / (passes - 1) for side, _ in sides}
    print("%s from %s, ms of CPU per pass (least of %d runs): first %.1f, second %.1f, c %.1f; "
          "first/c %.2f, second/c %.2f, second/first %.2f %s" % (
              entry, source, runs, per_pass["first"], per_pass["second"], per_pass["c"],
              per_pass["first"] / per_pass["c"], per_pass["second"] / per_pass["c"],
              per_pass["second"] / per_pass["first"], "ok" if len(checksums) == 1 else "CHECKSUMS DIFFER"))


if __name__ == "__main__":
    main()
