#!/usr/bin/env python3
"""The application manager's two figures, under qemu, alternately in one
run (medians of the CPU time of each process, which a loaded machine
disturbs less than the wall clock):

- installing an archive of 100 KB of bytecode (`torv -install`) against
  compiling and repacking the same archive alone (`torv -compile`, the
  compiler driver's compileSuite and the archive's repack that the
  installer calls): the share of the installation spent outside those two
  (goal: at most 25 % of their time);
- `torv -list` of 200 installed suites against the start of the runtime
  up to its first Java line (`-list` of an empty device; goal: at most
  1.5 times).

    bench/ams.py --build <build dir> [--runs 5]

The build needs `torv` and the suite generator's inputs (see suitegen/).
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QEMU = ["qemu-arm", "-cpu", "arm926"]
BASE = os.path.join("Windows", "appdb")
MANIFEST = ("Manifest-Version: 1.0\nMIDlet-Name: Generated\nMIDlet-Vendor: Torv Bench\nMIDlet-Version: 1.0\n"
            "MIDlet-1: Generated, , gen.Main\nMicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n")


def timed(torv, root, args):
    """(CPU ms, wall ms to the first line, wall ms, status) of one run with that device root."""
    env = dict(os.environ, TORV_DEVICE_ROOT=root)
    env.pop("TORV_INPUT", None)
    start = time.monotonic()
    process = subprocess.Popen(QEMU + [torv] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    first = process.stdout.readline()
    first_ms = (time.monotonic() - start) * 1000
    rest = process.stdout.read()
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall_ms = (time.monotonic() - start) * 1000
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit("torv %s: status %d\n%s" % (" ".join(args), code, (first + rest).decode("utf-8", "replace")[-2000:]))
    return (usage.ru_utime + usage.ru_stime) * 1000, first_ms, wall_ms


def fresh_root(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, BASE))
    os.makedirs(os.path.join(folder, "suites"))
    return folder


def installable(archive, out):
    """The generated archive with a manifest that makes it a MIDlet suite."""
    with zipfile.ZipFile(archive) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        dst.writestr("META-INF/MANIFEST.MF", MANIFEST)
        for item in src.infolist():
            if item.filename.upper() != "META-INF/MANIFEST.MF":
                dst.writestr(item, src.read(item.filename))


def utf(text):
    data = text.encode("utf-8")
    return struct.pack(">H", len(data)) + data


def many_suites(root, count):
    """A registry of count suites of one MIDlet each, with their attribute files and a 2 KB image each."""
    lines = ["nextroot=%d\n" % (count + 1)]
    for n in range(1, count + 1):
        fields = ["vendor=Torv Bench", "root=s%d_" % n, "num=1", "domain=untrusted", "preinstalled=N",
                  "removable=Y", "install_time=1199145600000"]
        lines.append("suite=Suite %d" % n + "".join(", \\\n\t" + f for f in fields) + "\n")
        lines.append("midlet=M%d, \\\n\tclass=app.M\n" % n)
        attributes = b"".join(utf(k) + utf(v) for k, v in [
            ("MIDlet-Name", "Suite %d" % n), ("MIDlet-Vendor", "Torv Bench"), ("MIDlet-Version", "1.0"),
            ("MIDlet-Jar-URL", "http://example.com/%d.jar" % n)])
        with open(os.path.join(root, BASE, "s%d_suite.utf" % n), "wb") as f:
            f.write(attributes)
        with open(os.path.join(root, BASE, "s%d_.obj" % n), "wb") as f:
            f.write(b"x" * 2048)
    with open(os.path.join(root, BASE, "selector.utf"), "wb") as f:
        f.write(utf("".join(lines)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    torv = os.path.join(os.path.abspath(args.build), "port", "torv")
    work = tempfile.mkdtemp(prefix="ams-bench-")
    try:
        generated = os.path.join(work, "generated.jar")
        subprocess.run([sys.executable, os.path.join(TOP, "bench", "suitegen", "suitegen.py"), "--build", args.build,
                        "--kb", "100", "--out", generated], check=True, stdout=subprocess.DEVNULL)
        suite = os.path.join(work, "suite.jar")
        installable(generated, suite)
        install_root, compile_root = os.path.join(work, "install"), os.path.join(work, "compile")
        empty_root, listed_root = fresh_root(os.path.join(work, "empty")), fresh_root(os.path.join(work, "listed"))
        many_suites(listed_root, 200)
        install, compiled, boot, listed = [], [], [], []
        for _ in range(args.runs):
            fresh_root(install_root)
            shutil.copyfile(suite, os.path.join(install_root, "suites", "suite.jar"))
            install.append(timed(torv, install_root, ["-install", "file:///suites/suite.jar"])[0])
            fresh_root(compile_root)
            shutil.copyfile(suite, os.path.join(compile_root, "suites", "suite.jar"))
            compiled.append(timed(torv, compile_root, ["-compile", "/suites/suite.jar", "/suite.obj", "/suite.jah"])[0])
            boot.append(timed(torv, empty_root, ["-list"])[1])
            listed.append(timed(torv, listed_root, ["-list"])[2])
        i, c = statistics.median(install), statistics.median(compiled)
        b, l = statistics.median(boot), statistics.median(listed)
        print("archive: %d bytes (100 KB of bytecode), %d runs" % (os.path.getsize(suite), args.runs))
        print("install %.0f ms CPU; compile and repack alone %.0f ms; the rest %.0f ms = %.0f %% of them (goal 25 %%)"
              % (i, c, i - c, 100 * (i - c) / c))
        print("-list of 200 suites %.0f ms; start to the first Java line %.0f ms; ratio %.2f (goal 1.5)"
              % (l, b, l / b))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
