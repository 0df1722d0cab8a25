#!/usr/bin/env python3
"""Local installations through the command line, the way a user meets them:
each case lays a fresh device root, writes a descriptor and packs an archive
(the fixture classes, compiled and preverified like ours, and a manifest,
packed by the JDK's jar), runs "torv -install file:///..." under qemu and
checks the exit status, the reason printed on the error stream and the
suite's files left in the storage folder.

    install_case.py <torv> <fixtures.jar> <work dir> <group> [program class]

With a program class, the runtime runs that class with the command line
instead of its start-up class.

Groups: "reasons" (every refused descriptor or archive), "files" (what an
installation leaves, archive alone and with a descriptor), "updates" (the
version questions, -force, and an update whose registry cannot be written).
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "support"))
from jar_pack import pack_entries  # noqa: E402

torv, fixtures, work, group = sys.argv[1:5]
PROGRAM = sys.argv[5:6]

with zipfile.ZipFile(fixtures) as z:
    CLASSES = {n: z.read(n) for n in z.namelist() if n.endswith(".class")}

BASE = os.path.join("Windows", "appdb")
SUITES = "suites"

NAME, VENDOR, VERSION = "Greeter", "Torv Tests", "1.0"
MANIFEST = {
    "MIDlet-Name": NAME,
    "MIDlet-Vendor": VENDOR,
    "MIDlet-Version": VERSION,
    "MIDlet-1": "Greeter, , installfix.Greeter",
    "MicroEdition-Profile": "MIDP-2.0",
    "MicroEdition-Configuration": "CLDC-1.1",
}


def text(attributes):
    """Attribute lines; a value of None leaves the key out."""
    return "".join("%s: %s\n" % (k, v) for k, v in attributes.items() if v is not None)


def changed(base, **changes):
    out = dict(base)
    for k, v in changes.items():
        out[k.replace("_", "-")] = v
    return out


def fresh_root(name):
    root = os.path.join(work, name)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, BASE))
    os.makedirs(os.path.join(root, SUITES))
    return root


def pack(root, manifest=MANIFEST, name="app.jar", raw=None):
    """The fixture classes and the manifest, packed by jar into the suites folder; its size."""
    archive = os.path.join(root, SUITES, name)
    if raw is not None:
        with open(archive, "wb") as f:
            f.write(raw)
        return len(raw)
    tree = os.path.join(root, "tree")
    entries = dict(CLASSES)
    entries["META-INF/MANIFEST.MF"] = text(manifest).encode("utf-8")
    pack_entries(entries, tree, archive)
    shutil.rmtree(tree)
    return os.path.getsize(archive)


def descriptor(root, attributes, name="app.jad", raw=None):
    path = os.path.join(root, SUITES, name)
    with open(path, "wb") as f:
        f.write(raw if raw is not None else text(attributes).encode("utf-8"))
    return "file:///%s/%s" % (SUITES, name)


def jad_for(size, **changes):
    base = changed(MANIFEST, MIDlet_Jar_URL="app.jar", MIDlet_Jar_Size=str(size))
    return changed(base, **changes)


def run(root, *args, options=()):
    env = dict(os.environ, TORV_DEVICE_ROOT=root)
    done = subprocess.run(["qemu-arm", "-cpu", "arm926", torv] + list(options) + PROGRAM + list(args), env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    out = done.stdout.decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    return done.returncode, out, err


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)
    else:
        print("ok: " + what)


def storage(root):
    return sorted(os.listdir(os.path.join(root, BASE)))


def no_temporaries(root, what):
    left = [n for n in storage(root) if n.startswith("t.p")]
    check(not left, "%s: no temporary files left (found %s)" % (what, left))


REASON = re.compile(r"\b(?:Reason = |reason )(\d+)\b")


def reason_of(out, err):
    """The install reason the run printed, or None."""
    found = REASON.findall(err + out)
    return int(found[-1]) if found else None


def expect_refused(what, root, location, reason, options=(), extra=()):
    status, out, err = run(root, *(list(extra) + ["-install", location]), options=options)
    got = reason_of(out, err)
    check(status != 0 and got == reason,
          "%s: refused with reason %d (status %d, reason %s, stderr %r)" % (what, reason, status, got, err[-300:]))
    check(not any(n.startswith("s") and n.endswith("suite.utf") for n in storage(root)),
          "%s: no suite stored" % what)
    no_temporaries(root, what)


def expect_installed(what, root, location, options=(), extra=()):
    status, out, err = run(root, *(list(extra) + ["-install", location]), options=options)
    check(status == 0, "%s: installed (status %d, stderr %r)" % (what, status, err[-300:]))
    no_temporaries(root, what)
    return out, err


def case_reasons():
    # Descriptor attributes missing, or malformed.
    table = [
        ("no name", dict(MIDlet_Name=None), 13),
        ("no vendor", dict(MIDlet_Vendor=None), 14),
        ("no version", dict(MIDlet_Version=None), 15),
        ("no archive location", dict(MIDlet_Jar_URL=None), 18),
        ("no archive size", dict(MIDlet_Jar_Size=None), 21),
        ("negative archive size", dict(MIDlet_Jar_Size="-5"), 29),
        ("data size over the free space", dict(MIDlet_Data_Size="2147483647"), 30),
        ("negative data size", dict(MIDlet_Data_Size="-1"), 29),
        ("unknown required permission", dict(MIDlet_Permissions="javax.microedition.io.Connector.nothing"), 58),
        ("confirmation asked", dict(MIDlet_Install_Confirm="Really?"), 44),
    ]
    for what, changes, reason in table:
        root = fresh_root("reasons")
        size = pack(root)
        expect_refused(what, root, descriptor(root, jad_for(size, **changes)), reason)

    root = fresh_root("reasons")
    size = pack(root)
    raw = text(jad_for(size)).replace("MIDlet-Vendor:", "MIDlet Vendor:").encode()
    expect_refused("blank in a key", root, descriptor(root, None, raw=raw), 28)
    raw = text(jad_for(size, MIDlet_Description="bell \u0007 here")).encode()
    expect_refused("control character in a value", root, descriptor(root, None, raw=raw), 29)

    # The manifest against the descriptor, and what the device runs.
    table = [
        ("manifest name differs", dict(MIDlet_Name="Other"), 25),
        ("manifest version differs", dict(MIDlet_Version="1.0.1"), 26),
        ("manifest vendor differs", dict(MIDlet_Vendor="Others"), 27),
        ("push entry naming no MIDlet", {"MIDlet-Push-1": "socket://:5000, installfix.Other, *"}, 51),
    ]
    for what, changes, reason in table:
        root = fresh_root("reasons")
        size = pack(root, changed(MANIFEST, **changes))
        expect_refused(what, root, descriptor(root, jad_for(size)), reason)
    # What the device runs, named alike by the descriptor and the manifest.
    table = [
        ("unsupported profile", dict(MicroEdition_Profile="MIDP-2.0 MIDP-3.0"), 40),
        ("configuration above the device", dict(MicroEdition_Configuration="CLDC-1.2"), 40),
        ("no MIDlet-1", dict(MIDlet_1=None), 80),
        ("MIDlet entry without class", dict(MIDlet_1="Greeter, icon.png"), 29),
    ]
    for what, changes, reason in table:
        root = fresh_root("reasons")
        size = pack(root, changed(MANIFEST, **changes))
        expect_refused(what, root, descriptor(root, jad_for(size, **changes)), reason)
        root = fresh_root("reasons")
        pack(root, changed(MANIFEST, **changes))
        expect_refused(what + ", archive alone", root, "file:///%s/app.jar" % SUITES, reason)

    root = fresh_root("reasons")
    size = pack(root, raw=b"this is not a zip archive at all")
    expect_refused("archive not a ZIP", root, descriptor(root, jad_for(size)), 36)
    expect_refused("archive alone not a ZIP", root, "file:///%s/app.jar" % SUITES, 36)
    expect_refused("descriptor absent", root, "file:///%s/absent.jad" % SUITES, 76)
    expect_refused("archive absent", root, descriptor(root, jad_for(10, MIDlet_Jar_URL="absent.jar")), 77)
    expect_refused("archive alone absent", root, "file:///%s/absent.jar" % SUITES, 77)
    expect_refused("archive size differs", root, descriptor(root, jad_for(size + 1)), 31)
    root = fresh_root("reasons")
    pack(root)
    expect_refused("archive alone over the free space", root, "file:///%s/app.jar" % SUITES, 30,
                   options=["-Dtorv.freespace.limit=100"])
    root = fresh_root("reasons")
    size = pack(root)
    expect_refused("suite over the free space", root, descriptor(root, jad_for(size)), 30,
                   options=["-Dtorv.freespace.limit=%d" % (size + 100)])
    # Network locations are not fetched by this runtime: refused as a server not reached.
    root = fresh_root("reasons")
    size = pack(root)
    expect_refused("descriptor over the network", root, "http://127.0.0.1:9/app.jad", 1)
    expect_refused("archive over the network", root,
                   descriptor(root, jad_for(size, MIDlet_Jar_URL="http://127.0.0.1:9/app.jar")), 19)
    # "-force" answers the descriptor's own question.
    root = fresh_root("reasons")
    size = pack(root)
    expect_installed("confirmation answered by -force", root,
                     descriptor(root, jad_for(size, MIDlet_Install_Confirm="Really?")), extra=["-force"])


def suite_files(root, prefix):
    names = storage(root)
    return [n for n in names if n.startswith(prefix)]


def case_files():
    root = fresh_root("files")
    size = pack(root)
    expect_installed("descriptor installation", root, descriptor(root, jad_for(size)))
    files = storage(root)
    roots = sorted({m.group(1) for m in (re.match(r"(s\d+_)", n) for n in files) if m})
    check(len(roots) == 1, "descriptor installation: one storage prefix (%s)" % files)
    if roots:
        prefix = roots[0]
        for suffix in (".obj", ".jah", "suite.utf"):
            check(prefix + suffix in files, "descriptor installation: %s%s stored (%s)" % (prefix, suffix, files))
        check(prefix + "suite.jar" not in files, "descriptor installation: no suite.jar beside the compiled files")
        with open(os.path.join(root, BASE, prefix + "suite.utf"), "rb") as f:
            stored = f.read()
        check(b"MIDlet-Jad-URL" in stored and b"file:///suites/app.jad" in stored,
              "descriptor installation: the stored attributes name the descriptor")
    check("selector.utf" in files, "descriptor installation: the registry is written")

    root = fresh_root("files")
    pack(root)
    expect_installed("archive alone", root, "file:///%s/app.jar" % SUITES)
    files = storage(root)
    check(any(n.endswith(".obj") for n in files) and any(n.endswith("suite.utf") for n in files),
          "archive alone: compiled image and attributes stored (%s)" % files)
    # Asking to be preinstalled takes a trusted domain: an untrusted suite stays removable.
    root = fresh_root("files")
    size = pack(root)
    expect_installed("preinstall asked by an untrusted suite", root,
                     descriptor(root, jad_for(size, MIDlet_PreInstalled="yes")))
    with open(os.path.join(root, BASE, "selector.utf"), "rb") as f:
        registry = f.read().decode("utf-8", "replace")
    check("preinstalled=N" in registry and "removable=Y" in registry,
          "preinstall asked by an untrusted suite: not preinstalled, removable (%r)" % registry)
    # A new suite whose registry entry cannot be written leaves nothing behind.
    root = fresh_root("files")
    size = pack(root)
    os.makedirs(os.path.join(root, BASE, "selector.wrt", "inside"))
    status, out, err = run(root, "-install", descriptor(root, jad_for(size)))
    left = [n for n in storage(root) if re.match(r"s\d+_", n)]
    check(status != 0 and not left, "new suite with an unwritable registry: refused, no files left (%d %s)"
          % (status, left))
    no_temporaries(root, "new suite with an unwritable registry")
    # A manifest version written 1.0.0 matches the descriptor's 1.0.
    root = fresh_root("files")
    size = pack(root, changed(MANIFEST, MIDlet_Version="1.0.0"))
    expect_installed("manifest version 1.0.0 for 1.0", root, descriptor(root, jad_for(size)))


def install_version(root, version, extra=()):
    size = pack(root, changed(MANIFEST, MIDlet_Version=version))
    location = descriptor(root, jad_for(size, MIDlet_Version=version))
    return run(root, *(list(extra) + ["-install", location]))


def stored_version(root, prefix):
    with open(os.path.join(root, BASE, prefix + "suite.utf"), "rb") as f:
        data = f.read()
    m = re.search(rb"MIDlet-Version.(.)([0-9.]+)", data)
    return m.group(2).decode() if m else None


def case_updates():
    root = fresh_root("updates")
    status, out, err = install_version(root, "1.0.10")
    check(status == 0, "first version installed (%d %r)" % (status, err[-300:]))
    prefix = [n for n in storage(root) if n.endswith("suite.utf")][0][:-len("suite.utf")]
    for version, reason in (("1.0.1", 17), ("1.1", 32), ("1.0.10", 39)):
        status, out, err = install_version(root, version)
        got = reason_of(out, err)
        check(status != 0 and got == reason, "version %s over 1.0.10: reason %d (got %s)" % (version, reason, got))
        check(stored_version(root, prefix) == "1.0.10", "version %s refused: 1.0.10 stays" % version)
        no_temporaries(root, "version %s" % version)
    status, out, err = install_version(root, "1.0.1", extra=["-force"])
    check(status == 0 and stored_version(root, prefix) == "1.0.1",
          "-force installs the older version in place (%d %r)" % (status, err[-300:]))
    check(len([n for n in storage(root) if n.endswith("suite.utf")]) == 1, "-force: still one suite")

    # An update whose compiled image cannot be written keeps its archive, and no stale code of the old version.
    compiled = storage(root)
    check(prefix + ".obj" in compiled and prefix + ".jah" in compiled, "before: compiled files (%s)" % compiled)
    image_blocker = os.path.join(root, BASE, "t.p.obj")
    os.makedirs(os.path.join(image_blocker, "inside"))
    status, out, err = install_version(root, "1.0.2", extra=["-force"])
    shutil.rmtree(image_blocker)
    files = suite_files(root, prefix)
    check(status == 0 and prefix + "suite.jar" in files and prefix + ".obj" not in files
          and prefix + ".jah" not in files,
          "update kept as its archive: suite.jar, no old .obj or .jah (%d %s)" % (status, files))
    check(stored_version(root, prefix) == "1.0.2", "update kept as its archive: 1.0.2 stored")
    no_temporaries(root, "update kept as its archive")
    status, out, err = install_version(root, "1.0.1", extra=["-force"])
    files = suite_files(root, prefix)
    check(status == 0 and prefix + ".obj" in files and prefix + "suite.jar" not in files,
          "compiled update after an archive one: no old suite.jar (%d %s)" % (status, files))

    # An update whose registry cannot be written leaves the old version and its data.
    store = os.path.join(root, BASE, prefix + "_d1.db")
    with open(store, "wb") as f:
        f.write(b"record store of the old version")
    blocker = os.path.join(root, BASE, "selector.wrt")
    os.makedirs(os.path.join(blocker, "inside"))
    before = {n: open(os.path.join(root, BASE, n), "rb").read() for n in storage(root)
              if n.startswith(prefix) and os.path.isfile(os.path.join(root, BASE, n))}
    status, out, err = install_version(root, "2.0", extra=["-force"])
    check(status != 0, "update with an unwritable registry fails (%d)" % status)
    after = {n: open(os.path.join(root, BASE, n), "rb").read() for n in storage(root)
             if n.startswith(prefix) and os.path.isfile(os.path.join(root, BASE, n))}
    check(before == after, "failed update: the old version's files are back as they were (%s -> %s)"
          % (sorted(before), sorted(after)))
    no_temporaries(root, "failed update")
    # Removing needs the registry written first: while it cannot be, the suite stays whole.
    status, out, err = run(root, "-remove", prefix)
    check(status != 0, "remove with an unwritable registry fails (%d)" % status)
    check(suite_files(root, prefix) == sorted(before), "failed remove: the suite's files stay (%s)"
          % suite_files(root, prefix))
    shutil.rmtree(blocker)
    status, out, err = run(root, "-list")
    check(status == 0 and "1.0.1" in out, "failed update: the registry still lists 1.0.1 (%r)" % out[-300:])
    status, out, err = run(root, "-remove", prefix, "-list")
    check(status == 0 and prefix not in out, "removed: the registry no longer lists it (%r)" % out[-300:])
    check(suite_files(root, prefix) == [], "removed: no file of the suite is left (%s)" % suite_files(root, prefix))


cases = {"reasons": case_reasons, "files": case_files, "updates": case_updates}
if group not in cases:
    sys.exit("unknown group " + group)
os.makedirs(work, exist_ok=True)
cases[group]()
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
