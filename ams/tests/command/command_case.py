#!/usr/bin/env python3
"""One case of the application manager's command line: runs torv under
qemu with a fresh device root (holding what the case writes there first)
and checks the exit status and the console lines.

    command_case.py <torv> <work dir> <case>

Exit statuses of the manager: 0 the operation succeeded, 3 it failed with
its reason on the console; a run that hands an operation to the next one
is restarted by the port layer inside the same process.
"""
import os
import shutil
import subprocess
import sys

torv, work, case = sys.argv[1:4]


def fresh_root():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "Windows", "appdb"))


def run(*args):
    env = dict(os.environ, TORV_DEVICE_ROOT=work)
    done = subprocess.run(["qemu-arm", "-cpu", "arm926", torv] + list(args), env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    text = done.stdout.decode("utf-8", "replace")
    lines = [l[len("[JAVA]"):] if l.startswith("[JAVA]") else l for l in text.split("\n")]
    return done.returncode, [l for l in lines if l != ""]


failures = []


def expect(args, status, wanted=(), unwanted=(), options=()):
    """Runs the command line; status and every wanted line (in order) must match."""
    got, lines = run(*(list(options) + list(args)))
    what = " ".join(args)
    if got != status:
        failures.append("%s: status %d, expected %d" % (what, got, status))
    at = 0
    for line in wanted:
        try:
            at = lines.index(line, at) + 1
        except ValueError:
            failures.append("%s: no line %r (in order)" % (what, line))
    for line in unwanted:
        if any(line in l for l in lines):
            failures.append("%s: unexpected %r" % (what, line))
    if failures:
        print("\n".join(lines))
    return lines


def case_empty():
    fresh_root()
    expect(["-list"], 0, ["** No MIDlet Suites installed"])
    expect(["-storageNames"], 0, ["** No MIDlet Suites installed"])
    expect(["-remove", "all"], 0)
    expect(["-idle"], 0)
    expect(["-remove", "1"], 3, ["Illegal suite number: 1"])
    expect(["-run", "s9_"], 3, ["torv: no installed suite s9_ to run"])
    expect(["-rename", "2.3", "X"], 3, ["Illegal rename command: specified name not found: 2.3"])
    expect(["-rename", "0", "X"], 3, ["Illegal rename command: illegal suite number 0"])
    expect(["-rename", "x.1", "X"], 3, ["Illegal rename command: illegal suite number x"])


def case_errors():
    fresh_root()
    for option in ["-install", "-remove", "-rename", "-username"]:
        expect(["-list", option], 3, ["Error: command line option %s lacking mandatory argument" % option],
               ["** No MIDlet Suites"])
    expect(["-rename", "1"], 3, ["Error: command line option -rename lacking mandatory argument"])
    expect(["-remove"], 3, ["Error: command line option -remove lacking mandatory argument"])
    # The installer is not part of this runtime yet: a clear refusal.
    expect(["-install", "file:///a.jad"], 3, [], ["Exception caught in main"])


def case_domain():
    fresh_root()
    expect(["-domain", "trusted", "-list"], 0,
           ["Warning: -domain trusted ignored: forcing a protection domain needs the test setting "
            "com.torv.ams.domainOverride=true", "** No MIDlet Suites installed"])
    expect(["-domain", "trusted", "-list"], 0,
           ["Warning: -domain trusted forces that protection domain on installed and run suites "
            "(test setting com.torv.ams.domainOverride)"], options=["-Dcom.torv.ams.domainOverride=true"])


def case_chain():
    fresh_root()
    # The list runs, then the saved state opens the suite manager in a
    # second run of the same process, which this runtime does not have.
    lines = expect(["-manage", "-list"], 3,
                   ["** No MIDlet Suites installed", "torv: the suite manager is not available in this runtime"])
    if sum(1 for l in lines if "No MIDlet Suites" in l) != 1:
        failures.append("-manage -list: the list ran more than once")
    # Without arguments and without a saved state: the suite manager.
    expect([], 3, ["torv: the suite manager is not available in this runtime"])


cases = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}
cases[case]()
if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("passed")
