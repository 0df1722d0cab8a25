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
import queue
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time
import zipfile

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


def utf(text):
    """The writeUTF form: a 16-bit big-endian byte count, then the text (no NUL, no supplementary characters)."""
    data = text.encode("utf-8")
    return struct.pack(">H", len(data)) + data


def escape(value):
    return value.replace("\\", "\\\\").replace(",", "\\,")


def selector(suites, nextroot, domain="untrusted"):
    """The registry text of "selector.utf": suites are (name, vendor, number, [MIDlet names])."""
    lines = ["nextroot=%d\n" % nextroot]
    for name, vendor, number, midlets in suites:
        fields = ["vendor=" + escape(vendor), "root=s%d_" % number, "num=%d" % len(midlets), "domain=" + domain,
                  "preinstalled=N",
                  "removable=Y", "install_time=1199145600000"]
        lines.append("suite=" + escape(name) + "".join(", \\\n\t" + f for f in fields) + "\n")
        for i, midlet in enumerate(midlets):
            midlet, cls = midlet if isinstance(midlet, tuple) else (midlet, "app.M%d" % (i + 1))
            lines.append("midlet=" + escape(midlet) + ", \\\n\tclass=" + cls + "\n")
    return "".join(lines)


def base(*names):
    return os.path.join(work, "Windows", "appdb", *names)


def install_suites(suites, sizes):
    """Writes the registry and each suite's files: "suite.utf" with its attributes, padded by ".obj" to the size."""
    fresh_root()
    with open(base("selector.utf"), "wb") as f:
        f.write(utf(selector(suites, 1 + max(s[2] for s in suites))))
    for (name, vendor, number, midlets), size in zip(suites, sizes):
        prefix = "s%d_" % number
        attributes = b""
        if size >= 200:
            for key, value in [("MIDlet-Name", name), ("MIDlet-Vendor", vendor), ("MIDlet-Version", "1.%d" % number),
                               ("MIDlet-Jad-URL", "http://example.com/%d.jad" % number)]:
                attributes += utf(key) + utf(value)
            with open(base(prefix + "suite.utf"), "wb") as f:
                f.write(attributes)
        with open(base(prefix + ".obj"), "wb") as f:
            f.write(b"x" * (size - len(attributes)))


SUITES = [("Alpha", "Acme", 1, ["A One"]), ("Beta", "Beta Ltd", 2, ["B One", "B Two"]), ("Gamma", "Acme", 3, ["G"])]


def case_list():
    install_suites(SUITES, [1, 1024, 1025])
    expect(["-list"], 0, ["[1]", "  Name: Alpha", "  Storage name: s1_", "  Size: 1K", "  MIDlets:", "    [1.1] A One",
                          "[2]", "  Name: Beta", "  Vendor: Beta Ltd", "  Version: 1.2", "  Storage name: s2_",
                          "  Size: 1K", "  Installed From: http://example.com/2.jad", "  MIDlets:",
                          "    [2.1] B One", "    [2.2] B Two",
                          "[3]", "  Name: Gamma", "  Vendor: Acme", "  Size: 2K", "    [3.1] G"])
    expect(["-storageNames"], 0, ["s1_", "s2_", "s3_"])
    # A listing longer than the console's blocks comes out whole and in
    # order, the reason for an unreadable suite between its neighbours.
    many = [("Suite %d" % n, "Acme", n, ["M%d" % n]) for n in range(1, 41)]
    install_suites(many, [100 if n == 30 else 300 for n in range(1, 41)])
    lines = expect(["-list"], 0, ["[1]", "    [29.1] M29", "[30]", "  Name: Suite 30", "[40]", "    [40.1] M40"])
    headers = [l for l in lines if re.match(r"\[[0-9]+\]$", l)]
    if headers != ["[%d]" % n for n in range(1, 41)]:
        failures.append("-list of 40: suite headers %r" % headers)
    reason = [i for i, l in enumerate(lines) if l.startswith("torv: the attributes of suite s30_ cannot be read")]
    if len(reason) != 1 or lines[reason[0] - 1] != "    [29.1] M29" or lines[reason[0] + 1] != "[30]":
        failures.append("-list of 40: the reason for s30_ is not between suites 29 and 30")
    if lines[-1] != "    [40.1] M40":
        failures.append("-list of 40: the last line is %r" % lines[-1])


def case_rename():
    install_suites(SUITES, [300, 300, 300])
    expect(["-rename", "2.3", "X"], 3, ["Illegal rename command: illegal MIDlet number 3"])
    expect(["-rename", "4", "X"], 3, ["Illegal rename command: specified name not found: 4"])
    expect(["-list"], 0, ["    [2.2] B Two"])
    expect(["-rename", "2.2", "New, one\\=two"], 0)
    expect(["-rename", "3", "Ga=mma, \\x"], 0)
    expect(["-list"], 0, ["  Name: Beta", "    [2.2] New, one\\=two", "  Name: Ga=mma, \\x"])


def case_remove():
    install_suites(SUITES, [300, 300, 300])
    expect(["-remove", "2"], 0)
    expect(["-storageNames"], 0, ["s1_", "s3_"])
    if os.path.exists(base("s2_suite.utf")) or os.path.exists(base("s2_.obj")):
        failures.append("-remove 2 left the files of s2_")
    expect(["-remove", "s3_"], 0)
    expect(["-remove", "s9_"], 3, ["torv: no installed suite s9_ to remove"])
    expect(["-storageNames"], 0, ["s1_"], ["s3_"])
    install_suites(SUITES, [300, 300, 300])
    expect(["-remove", "all"], 0)
    expect(["-list"], 0, ["** No MIDlet Suites installed"])
    left = [n for n in os.listdir(base()) if re.match(r"s[0-9]+_", n)]
    if left:
        failures.append("-remove all left " + ", ".join(left))


def case_reports():
    # A damaged queue of installation reports never stops a start.
    install_suites(SUITES, [300, 300, 300])
    with open(base("notify.data"), "wb") as f:
        f.write(b"\x00\x00\x00\x09\x01\xff\xff\x41")
    expect(["-storageNames"], 0, ["s1_", "s2_", "s3_"])


def run_suites(suites, run_once, domain="untrusted"):
    """Installed suites of the real MIDlet (its jar as "suite.jar"); run_once names those with "APP-Run-Once: Y"."""
    fresh_root()
    with open(base("selector.utf"), "wb") as f:
        f.write(utf(selector(suites, 1 + max(s[2] for s in suites), domain)))
    for name, vendor, number, midlets in suites:
        prefix = "s%d_" % number
        pairs = [("MIDlet-Name", name), ("MIDlet-Vendor", vendor), ("MIDlet-Version", "1.0"),
                 ("MIDlet-1", "%s, , %s" % midlets[0])]
        if number in run_once:
            pairs.append(("APP-Run-Once", "Y"))
        with open(base(prefix + "suite.utf"), "wb") as f:
            f.write(b"".join(utf(k) + utf(v) for k, v in pairs))
        shutil.copyfile(os.environ["TORV_MIDLET_JAR"], base(prefix + "suite.jar"))


def case_run():
    once = ("Once", "app.OnceMIDlet")
    run_suites([("Kept", "Acme", 1, [once]), ("Single", "Acme", 2, [once])], run_once=[2])
    lifecycle = ["startApp", "destroyApp true"]
    # A MIDlet that ends itself ends the run with success; its suite stays.
    expect(["-run", "s1_"], 0, ["OnceMIDlet constructed, suite Kept"] + lifecycle)
    expect(["-storageNames"], 0, ["s1_", "s2_"])
    # "APP-Run-Once": the suite runs, and the next run of the chain removes it.
    expect(["-run", "2"], 0, ["OnceMIDlet constructed, suite Single"] + lifecycle)
    expect(["-storageNames"], 0, ["s1_"], ["s2_"])
    if os.path.exists(base("s2_suite.jar")) or os.path.exists(base("s2_suite.utf")):
        failures.append("the run-once suite s2_ left its files")
    # A suite whose archive is gone cannot start: a failure, nothing removed.
    os.remove(base("s1_suite.jar"))
    expect(["-run", "s1_"], 3, [], ["OnceMIDlet constructed"])
    expect(["-storageNames"], 0, ["s1_"])
    # Nor is a run-once suite that could not start removed: it never ran.
    run_suites([("Single", "Acme", 2, [once])], run_once=[2])
    os.remove(base("s2_suite.jar"))
    expect(["-run", "s2_"], 3, ["torv: the compiled image of suite s2_ cannot be opened"], ["OnceMIDlet constructed"])
    expect(["-storageNames"], 0, ["s2_"])


class Interactive:
    """A torv run driven through the input channel (a Unix socket), its console lines read as they come."""

    def __init__(self, *args):
        self.socket_path = os.path.join(work, "input.sock")
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
        env = dict(os.environ, TORV_DEVICE_ROOT=work, TORV_INPUT="unix:" + self.socket_path)
        self.process = subprocess.Popen(["qemu-arm", "-cpu", "arm926", torv] + list(args), env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        self.client = None
        for _ in range(600):
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(self.socket_path)
                self.client = s.makefile("rw", encoding="utf-8")
                break
            except OSError:
                time.sleep(0.05)

    def _read(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            self.lines.put(line[len("[JAVA]"):] if line.startswith("[JAVA]") else line)

    def wait(self, wanted, seconds=60):
        """True once a line equal to wanted came (lines before it are kept in seen)."""
        end = time.time() + seconds
        while time.time() < end:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            self.seen.append(line)
            if line == wanted:
                return True
        failures.append("no line %r; saw %r" % (wanted, self.seen[-12:]))
        return False

    def send(self, command):
        if self.client is None:
            failures.append("the input channel cannot be reached")
            return
        self.client.write(command + "\n")
        self.client.flush()
        reply = self.client.readline().strip()
        if not reply.startswith("ok"):
            failures.append("%r answered %r" % (command, reply))

    def end(self, status):
        try:
            got = self.process.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.process.kill()
            got = None
        while not self.lines.empty():
            self.seen.append(self.lines.get())
        if got != status:
            failures.append("exit status %r, expected %d; lines %r" % (got, status, self.seen[-12:]))
        return self.seen


KEYS = "(soft key 1: Yes, soft key 2: No)"
ALLOWED = "file: allowed: javax.microedition.io.ConnectionNotFoundException"


def case_prompt():
    asking = [("Ask", "app.AskingMIDlet")]
    run_suites([("First", "Acme", 1, asking), ("Second", "Acme", 2, asking), ("Third", "Acme", 3, asking)], [],
               domain="trusted")
    # The trusted domain asks before a file is read, offering every answer;
    # the digit of "Yes, always" allows, and the answer is kept.
    t = Interactive("-run", "s1_")
    if t.wait("  1 Yes, always") and t.wait("  6 No, never") and t.wait(KEYS):
        t.send("key press 1")
    lines = t.end(0)
    if ALLOWED not in lines:
        failures.append("the answer \"always\" did not allow: %r" % lines[-6:])
    lines = expect(["-run", "s1_"], 0, [ALLOWED],
                   ["Yes, always"])
    # "No, never" refuses, and from then on refuses without asking.
    t = Interactive("-run", "s2_")
    if t.wait(KEYS):
        t.send("key press 6")
    lines = t.end(0)
    if not any(l.startswith("file: refused") for l in lines):
        failures.append("the answer \"never\" did not refuse: %r" % lines[-6:])
    lines = expect(["-run", "s2_"], 0, [], ["Yes, always"])
    if not any(l.startswith("file: refused") for l in lines):
        failures.append("a stored \"never\" did not refuse: %r" % lines[-6:])
    # Soft key 1 takes the answer the domain preselects (only this time), which is not kept.
    t = Interactive("-run", "s3_")
    if t.wait(KEYS):
        t.send("key press F1")
    lines = t.end(0)
    if ALLOWED not in lines:
        failures.append("soft key 1 did not allow: %r" % lines[-6:])
    # Without an input channel no one can answer: the question is printed and refused.
    lines = expect(["-run", "s3_"], 0, ["  1 Yes, always"])
    if not any(l.startswith("file: refused") for l in lines):
        failures.append("an unanswerable prompt did not refuse: %r" % lines[-6:])


def case_exit():
    run_suites([("Waiting", "Acme", 1, [("Wait", "app.WaitingMIDlet")])], [])
    question = "End MIDlet: End Wait?"
    t = Interactive("-run", "s1_")
    # The host's deactivation pauses the MIDlet, its activation resumes it.
    if t.wait("startApp"):
        t.send("deactivate")
    if t.wait("pauseApp"):
        t.send("activate")
    # The END key asks; soft key 2 keeps the MIDlet, soft key 1 ends it.
    if t.wait("startApp"):
        t.send("key press F4")
    if t.wait(question) and t.wait(KEYS):
        t.send("key press F2")
        t.send("key press F4")
    if t.wait(question) and t.wait(KEYS):
        t.send("key press F1")
    t.wait("destroyApp true")
    t.end(0)


def case_forwarded_install():
    run_suites([("Waiting", "Acme", 1, [("Wait", "app.WaitingMIDlet")])], [])
    t = Interactive("-run", "s1_")
    if t.wait("startApp"):
        # A second instance hands its install location to the running one,
        # whose MIDlets end so that the manager's install screens can open.
        second = run("-ginstall", "file:///Storage Card/app.jad")
        if second[0] != 0:
            failures.append("the second instance: status %d, %r" % second)
    t.wait("destroyApp true")
    lines = t.end(3)
    if "torv: the suite manager is not available in this runtime" not in lines:
        failures.append("the install request did not reach the manager: %r" % lines[-6:])


def case_manager_operations():
    # The operations of the suite manager's screens say that they are not here and fail.
    run_suites([("Two", "Acme", 1, [("One", "app.WaitingMIDlet"), ("Two", "app.WaitingMIDlet")])], [])
    missing = "torv: the suite manager is not available in this runtime"
    for args in (["-manage"], [], ["-ginstall", "file:///a.jad"], ["-ginstallrun", "file:///a.jad"],
                 ["-linstall", "/a.jar"], ["-preinstall", "/Pre/"], ["-run", "s1_"], ["-select"],
                 ["-transient", "file:///a.jad"]):
        expect(args, 3, [missing])


def case_meminstall():
    # "-memInstall" measures the smallest heap the suite's compilation needs, then installs.
    fresh_root()
    os.makedirs(os.path.join(work, "suites"))
    manifest = ("MIDlet-Name: Once\nMIDlet-Vendor: Acme\nMIDlet-Version: 1.0\nMIDlet-1: Once, , app.OnceMIDlet\n"
                "MicroEdition-Profile: MIDP-2.0\nMicroEdition-Configuration: CLDC-1.1\n")
    with zipfile.ZipFile(os.environ["TORV_MIDLET_JAR"]) as src, \
            zipfile.ZipFile(os.path.join(work, "suites", "app.jar"), "w", zipfile.ZIP_DEFLATED) as dst:
        dst.writestr("META-INF/MANIFEST.MF", manifest)
        for name in src.namelist():
            if name.endswith(".class"):
                dst.writestr(name, src.read(name))
    lines = expect(["-memInstall", "-install", "file:///suites/app.jar"], 0,
                   ["Preparing for memory efficiency measurements. Please wait.", "Precompilation passed.",
                    "Memory efficiency measurements done."], options=["-heapsize", "1M"])
    if not any(l.startswith("Estimated limited heap size: ") for l in lines):
        failures.append("-memInstall: no estimate: %r" % lines[-8:])
    expect(["-storageNames"], 0, ["s0_"])


cases = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}
cases[case]()
if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("passed")
