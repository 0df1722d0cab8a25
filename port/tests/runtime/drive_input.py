#!/usr/bin/env python3
"""Drives torvtest.ui.InputProgram through the input channel as a user's
script would and checks the words and lines it prints, the replies, the
screenshots, a second instance's install URL and the ends of the process.

    drive_input.py <scratch folder> <emulator and its options...> <torv>
"""
import os
import queue
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib

SCRATCH = sys.argv[1]
COMMAND = sys.argv[2:]
PROGRAM = "torvtest.ui.InputProgram"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def key(code, kind):
    return "word 0x%08x" % (((code << 4) | kind) & 0xFFFFFFFF)


class Torv:
    """One torv process: its stdout lines (without "[JAVA]") in a queue."""

    def __init__(self, name, args, env_extra, channel="unix"):
        self.folder = os.path.join(SCRATCH, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(os.path.join(self.folder, "device"))
        self.env = dict(os.environ)
        self.env["TORV_DEVICE_ROOT"] = os.path.join(self.folder, "device")
        self.env.pop("TORV_INPUT", None)
        self.env.pop("TORV_SCREEN", None)
        self.env.pop("TORV_BROWSER", None)
        self.socket_path = os.path.join(self.folder, "in.sock")
        self.fifo = os.path.join(self.folder, "in.fifo")
        if channel == "unix":
            self.env["TORV_INPUT"] = "unix:" + self.socket_path
        elif channel == "fifo":
            os.mkfifo(self.fifo)
            self.env["TORV_INPUT"] = "file:" + self.fifo
        self.env.update(env_extra)
        self.lines = queue.Queue()
        self.backlog = []  # lines taken out of order, still to be waited for
        self.process = subprocess.Popen(COMMAND + args, env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.error_lines = queue.Queue()
        self.readers = [threading.Thread(target=self._read, args=(self.process.stdout, self.lines), daemon=True),
                        threading.Thread(target=self._read, args=(self.process.stderr, self.error_lines), daemon=True)]
        for reader in self.readers:
            reader.start()
        self.client = None
        self.writer = None
        self.reply_buffer = b""

    @staticmethod
    def _read(stream, into):
        for line in stream:
            line = line.rstrip("\n")
            into.put(line[6:] if line.startswith("[JAVA]") else line)

    def wait_line(self, wanted, seconds=20):
        """Lines up to and including the first that starts with wanted; None on time-out."""
        seen = []
        for i, line in enumerate(self.backlog):
            if line.startswith(wanted):
                seen = self.backlog[:i + 1]
                del self.backlog[:i + 1]
                return seen
        end = time.time() + seconds
        while time.time() < end:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            seen.append(line)
            if line.startswith(wanted):
                return seen
        print("no line %r; saw %r" % (wanted, seen[-10:]), flush=True)
        return None

    def take_lines(self, settle=0.05):
        time.sleep(settle)
        out = []
        while True:
            try:
                out.append(self.lines.get_nowait())
            except queue.Empty:
                return out

    def connect(self):
        for _ in range(400):
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(self.socket_path)
                self.client = s
                return
            except OSError:
                time.sleep(0.05)
        raise SystemExit("cannot reach the input socket")

    def send(self, line):
        """The reply to one line."""
        self.client.sendall(line.encode("utf-8", "surrogateescape") + b"\n")
        while b"\n" not in self.reply_buffer:
            data = self.client.recv(4096)
            if not data:
                return None
            self.reply_buffer += data
        reply, self.reply_buffer = self.reply_buffer.split(b"\n", 1)
        return reply.decode("utf-8")

    def ok(self, line):
        reply = self.send(line)
        check(reply is not None and reply.startswith("ok"), "%r answers ok: %r" % (line, reply))
        return reply

    def words(self, lines):
        """The word lines that the lines bring, once everything is taken."""
        for line in lines:
            self.ok(line)
        self.ok("sync")
        lines = self.take_lines()
        self.backlog += [l for l in lines if not l.startswith("word ")]
        return [l for l in lines if l.startswith("word ")]

    def dialog(self):
        """The open box, waited for up to 5 s."""
        reply = None
        for _ in range(100):
            reply = self.send("dialog")
            if reply != "ok none":
                break
            time.sleep(0.05)
        return reply

    def end(self, seconds=60):
        try:
            status = self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        for reader in self.readers:
            reader.join(5)
        return status

    def stderr_text(self):
        out = []
        while True:
            try:
                out.append(self.error_lines.get_nowait())
            except queue.Empty:
                return "\n".join(out)


def png_chunks(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return {}
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind.decode(), []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    return chunks


def words_and_requests():
    browser_out = os.path.join(SCRATCH, "browser.out")
    browser = os.path.join(SCRATCH, "browser.sh")
    with open(browser, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s|%%s' \"$#\" \"$1\" > %s\n" % browser_out)
    os.chmod(browser, 0o700)
    if os.path.exists(browser_out):
        os.remove(browser_out)
    t = Torv("words", [PROGRAM], {"TORV_BROWSER": browser})
    ready = t.wait_line("ready")
    check(ready is not None, "the program starts")
    if ready is None:
        return
    check("display 240 320 240 320 0x00ffffff 16 0x0000001f" in ready, "display info at 240x320: %r" % ready[:3])
    mode = os.stat(t.socket_path).st_mode & 0o777
    check(mode == 0o600, "the input socket has mode 0600: %o" % mode)
    t.connect()

    rows = [("BACK", 0), ("ESCAPE", 0), ("RETURN", -5), ("ACTION", -5), ("UP", -1), ("DOWN", -2), ("LEFT", -3),
            ("RIGHT", -4), ("F1", 0), ("F2", 0), ("F3", -10), ("F8", ord("*")), ("F9", ord("#"))]
    rows += [(str(d), ord("0") + d) for d in range(10)]
    for vk, code in rows:
        got = t.words(["key press " + vk])
        want = [] if code == 0 else [key(code, 3), key(code, 4)]
        check(got == want, "key %s gives %r: %r" % (vk, want, got))
    got = t.words(["key press F4"])
    check(got == [key(-11, 3)], "END's press is forwarded: %r" % got)
    check(t.wait_line("exit request 1", 5) is not None, "END's release goes to the exit request")
    got = t.words(["key down ACTION", "key down RETURN", "key up RETURN", "key up ACTION"])
    check(got == [key(-5, 3), key(-5, 4)], "the centre key is one select press and release: %r" % got)
    got = t.words(["key down SHIFT", "key press 3", "key press 5", "key up SHIFT"])
    check(got == [key(ord("#"), 3), key(ord("#"), 4)], "shift 3 is '#', shift 5 nothing: %r" % got)
    got = t.words(["char 97", "char 8", "char 7"])
    check(got == [key(ord("a"), 12), key(-8, 12)], "characters: %r" % got)
    got = t.words(["pen up 12 22", "pen move 11 21"])
    check(got == [], "no pen words without a press: %r" % got)
    got = t.words(["pen down 10 20", "pen move 11 21", "pen up 12 22"])
    check(got == ["word 0x%08x" % (10 << 19 | 20 << 6 | 1), "word 0x%08x" % (11 << 19 | 21 << 6 | 0),
                  "word 0x%08x" % (12 << 19 | 22 << 6 | 2)], "pen words: %r" % got)
    got = t.words(["rotate 90"])
    check(got == [], "a rotation is no forwarded word: %r" % got)
    check(t.wait_line("rotation 1", 5) is not None, "the rotation stand-in gets 1")
    check(t.send("screen") == "ok 320 240 1", "the screen is turned")
    t.words(["rotate 0"])
    check(t.wait_line("rotation 0", 5) is not None, "and back")

    # The UI timer: one expiry for the earlier of two, at once for a past one.
    t.ok("char 84")
    check(t.wait_line("word 0x00000059", 5) is not None, "the timer in 100 ms fires")
    time.sleep(0.5)
    got = t.words([])
    check(got == [], "once, and the later one was not armed: %r" % got)
    t.ok("char 80")
    check(t.wait_line("word 0x00000059", 5) is not None, "a past timer fires at once")
    t.ok("char 85")
    check(t.wait_line("word 0x00000039", 5) is not None, "WM_USER+97 gives 0x39")
    t.words(["char 77"])
    check(t.wait_line("media 0x030abcde", 5) is not None, "WM_USER+95 reaches the media stand-in as (3, 0, 0xABCDE)")

    # Platform requests: asked first.
    t.words(["char 67"])
    check(t.wait_line("request tel 9", 5) is not None, "a tel: request is posted")
    check(t.dialog() == 'ok yesno "Call ?" "+123"', "a call is asked first")
    t.ok("answer yes")
    t.words(["char 67"])
    check(t.dialog() == 'ok yesno "Call ?" "+123"', "asked again")
    t.ok("answer no")
    t.ok("sync")
    time.sleep(0.2)
    calls = t.stderr_text().count("torv: phone call: +123")
    check(calls == 1, "yes calls, no does not: %d calls" % calls)
    t.words(["char 72"])
    check(t.dialog() == 'ok yesno "Open URL ?" "http://h/a b\\"c"', "a web page is asked first")
    t.ok("answer yes")
    opened = ""
    for _ in range(100):
        if os.path.exists(browser_out):
            with open(browser_out) as f:
                opened = f.read()
            if opened:
                break
        time.sleep(0.05)
    check(opened == '1|http://h/a b"c', "the browser gets the URL as its one argument: %r" % opened)
    t.ok("deactivate")
    t.ok("sync")
    check(not any(l.startswith("run level 1") for l in t.take_lines(1.5)), "the deactivation after a request does not pause")
    t.words(["char 69"])
    check(t.wait_line("request mailto 0", 5) is not None, "mailto: answers 0")
    check(t.send("dialog") == "ok none", "and asks nothing")

    t.ok("card add \\Storage Card")
    check(t.wait_line("card 0 \\Storage Card|\\Storage Card", 5) is not None, "a card reaches the handler")

    # A second instance hands its install URL over.
    second = subprocess.run(COMMAND + ["-ginstall", "wsp://h/a.jad"], env=dict(t.env, TORV_INPUT=""),
                            capture_output=True, text=True, timeout=60)
    check(second.returncode == 0, "the second instance hands over and ends with 0: %d %s" % (second.returncode, second.stderr))
    check(t.wait_line("ams 111 2 [http://h/a.jad] []", 10) is not None, "the install request reaches the AMS queue")

    # Lines that are wrong change nothing.
    for line in ["bogus", "key press  5", "key press F10", "pen down 240 0", "x" * 1025, "char 70000"]:
        reply = t.send(line)
        check(reply is not None and reply.startswith("error "), "%r is refused: %r" % (line[:20], reply))
    check(t.words([]) == [], "and posts nothing")

    shot = os.path.join(t.folder, "shot.png")
    check(t.send("screenshot " + shot) == "ok 240 320", "a screenshot is written")
    chunks = png_chunks(shot)
    ihdr = chunks.get("IHDR", [b""])[0]
    check(len(ihdr) == 13 and struct.unpack(">IIBBBBB", ihdr) == (240, 320, 8, 2, 0, 0, 0),
          "8-bit RGB, not interlaced, 240 x 320")
    check(chunks.get("sBIT") == [b"\x05\x06\x05"], "sBIT 5, 6, 5")
    pixels = zlib.decompress(b"".join(chunks.get("IDAT", [])))
    check(len(pixels) == 320 * (1 + 240 * 3), "every row")

    # Quit with a box open ends the program and the process.
    t.words(["char 67"])
    check(t.dialog().startswith("ok yesno"), "a box is open")
    t.ok("quit")
    status = t.end()
    check(status == 0, "quit ends the process with 0: %r" % status)
    check(not os.path.exists(t.socket_path), "the socket is removed at exit")


def pause_and_resume():
    t = Torv("ticks", [PROGRAM, "ticks"], {})
    if t.wait_line("ready") is None:
        check(False, "the ticking program starts")
        return
    t.connect()
    t.wait_line("tick 3")
    t.ok("deactivate")
    check(t.wait_line("run level 1", 5) is not None, "deactivation: the wait object gets 1")
    t.ok("sync")  # the UI thread's second is over: the loop waits
    time.sleep(0.3)
    t.take_lines()
    time.sleep(0.6)
    ticks = [l for l in t.take_lines() if l.startswith("tick")]
    check(ticks == [], "the ticking thread stops: %r" % ticks)
    t.ok("activate")
    check(t.wait_line("run level 3", 5) is not None, "activation: the wait object gets 3")
    check(t.wait_line("tick", 5) is not None, "and the thread ticks again")
    # No browser set: the user is told.
    t.ok("char 72")
    check(t.dialog() == 'ok yesno "Open URL ?" "http://h/a b\\"c"', "a web page is asked first")
    t.ok("answer yes")
    check(t.dialog() == 'ok ok "Sorry" "Opera Invoke error"', "without a browser the box says so")
    t.ok("answer ok")
    t.ok("quit")
    check(t.end() == 0, "quit ends it")


def test_runner_and_fifo():
    t = Torv("runner", ["-DTCKRunnerMIDP.URL=x", PROGRAM, "ticks"], {"TORV_SCREEN": "480x640"}, channel="fifo")
    ready = t.wait_line("ready")
    check(ready is not None and "display 480 640 480 588 0x00ffffff 16 0x0000001f" in ready,
          "display info at 480x640 with the test runner: %r" % (ready or [])[:3])
    with open(t.fifo, "w") as fifo:
        fifo.write("deactivate\nsync\n")
        fifo.flush()
        time.sleep(2.0)
        lines = t.take_lines()
        check(not any(l.startswith("run level 1") for l in lines), "the test runner's deactivation changes nothing")
        check(len([l for l in lines if l.startswith("tick")]) >= 5, "the thread goes on ticking")
        fifo.write("screen\nquit\n")
    check(t.end() == 0, "quit from a FIFO ends it")
    err = t.stderr_text()
    check("torv input: ok 480 640 0" in err, "replies go to standard error: %r" % err[-300:])


def orientation_and_bad_settings():
    folder = os.path.join(SCRATCH, "script")
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "lines")
    with open(script, "w") as f:
        f.write("# turned at the start\nscreen\nsync\nquit\n")
    t = Torv("turned", ["-orientation", "90", PROGRAM], {"TORV_INPUT": "file:" + script}, channel="none")
    ready = t.wait_line("ready")
    check(ready is not None and "display 320 240 320 240 0x00ffffff 16 0x0000001f" in ready,
          "-orientation 90 starts at 320 x 240: %r" % (ready or [])[:3])
    check(t.end() == 0, "the script's quit ends it")
    err = t.stderr_text()
    check("torv input: ok\ntorv input: ok 320 240 1\ntorv input: ok\ntorv input: ok" in err, "replies: %r" % err[-300:])

    for name, extra in [("bad-screen", {"TORV_SCREEN": "0x320"}), ("bad-input", {"TORV_INPUT": "tcp:1"})]:
        b = Torv(name, [PROGRAM], extra, channel="none")
        status = b.end()
        check(status == 1, "%s stops the start with 1: %r" % (name, status))
        check("torv: " in b.stderr_text(), "%s says why" % name)
    existing = os.path.join(SCRATCH, "existing-file")
    open(existing, "w").close()
    b = Torv("existing", [PROGRAM], {"TORV_INPUT": "unix:" + existing}, channel="none")
    check(b.end() == 1 and os.path.exists(existing), "an existing file at the socket's path stops the start, untouched")


def main():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    for scenario in (words_and_requests, pause_and_resume, test_runner_and_fifo, orientation_and_bad_settings):
        print("--- " + scenario.__name__, flush=True)
        scenario()
    print("%d failed" % len(failures))
    sys.exit(1 if failures else 0)


main()
