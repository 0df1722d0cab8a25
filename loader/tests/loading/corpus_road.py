#!/usr/bin/env python3
"""The compiler's corpus through the archive road: the corpus classes, its
in-runtime driver and the driver generated from the JDK's results, packed
by the JDK's jar and run with "torv -jar <archive> corpusrun.CorpusRun".

The driver counts with the in-runtime harness, com.torv.test.Checks, whose
package a suite may not define; in the archive it is renamed to a suite
class of the same name length (corpusrun/RoadChecks), every reference
with it.

    corpus_road.py <torv> <work dir> <jar>... [-- torv options...]

With TORV_EXPECT_OUT_OF_MEMORY set, the heap is meant to be too small for
the classes: the run must be refused with status 3 and its message.
"""
import os
import shutil
import subprocess
import sys
import zipfile

torv, work = sys.argv[1:3]
rest = sys.argv[3:]
options = []
if "--" in rest:
    options = rest[rest.index("--") + 1:]
    rest = rest[:rest.index("--")]

HARNESS = b"com/torv/test/Checks"
RENAMED = b"corpusrun/RoadChecks"
assert len(HARNESS) == len(RENAMED)

tree = os.path.join(work, "tree")
shutil.rmtree(tree, ignore_errors=True)
for jar in rest:
    with zipfile.ZipFile(jar) as z:
        for name in z.namelist():
            if not name.endswith(".class"):
                continue
            data = z.read(name).replace(HARNESS, RENAMED)
            target = os.path.join(tree, name.replace(HARNESS.decode(), RENAMED.decode()))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
archive = os.path.join(work, "corpus.jar")
if os.path.exists(archive):
    os.remove(archive)
subprocess.run(["jar", "--create", "--no-manifest", "--file", archive, "-C", tree, "."], check=True)
done = subprocess.run(["qemu-arm", "-cpu", "arm926", torv] + options + ["-jar", "corpus.jar", "corpusrun.CorpusRun"],
                      env=dict(os.environ, TORV_DEVICE_ROOT=work), stdout=subprocess.PIPE,
                      stderr=subprocess.STDOUT, timeout=900)
text = done.stdout.decode("utf-8", "replace")
print(text[-4000:])
if os.environ.get("TORV_EXPECT_OUT_OF_MEMORY"):
    # A heap too small for the classes: the program is refused, not started.
    failed = done.returncode != 3 or "out of memory while its classes were loaded" not in text \
        or "passed," in text
else:
    failed = done.returncode != 0 or "corpus: FAILED" in text or "KELP Warning" in text
if failed:
    print("FAILED: status %d" % done.returncode)
sys.exit(1 if failed else 0)
