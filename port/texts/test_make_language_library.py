#!/usr/bin/env python3
"""The text sources' rules as make_language_library.py enforces them, and
the bytes it writes. Run by CTest (language_library_generator)."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_language_library.py")


class Generator(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def source(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return path

    def run_generator(self, mode, *sources):
        output = os.path.join(self.folder.name, "out")
        done = subprocess.run([sys.executable, GENERATOR, mode, output, *sources], capture_output=True, text=True)
        data = None
        if done.returncode == 0:
            with open(output, "rb") as result:
                data = result.read()
        return done, data

    def test_refuses_bad_sources(self):
        cases = [
            ("language 0x0409\n5-1 = x\n", "group 5"),
            ("language 0x0409\n4-1000 = x\n", "key 1000"),
            ("language 0x0409\n4-1 = x\n4-1 = y\n", "given twice"),
            ("4-1 = x\n", "before the language line"),
            ("language 0x0409\nlanguage 0x0409\n", "second language line"),
            ("language 0x0409\nOpen\n", "neither a text"),
            ("language 0x0409\n4-1 = a\\q\n", "unknown escape"),
            ("language 0x0409\n4-1 = a\\\n", "unknown escape"),
            ("language 0x0409\n4-1 = " + "x" * 1024 + "\n", "1024 UTF-16 units"),
            ("# nothing\n", "no language line"),
        ]
        for text, error in cases:
            done, _ = self.run_generator("--library", self.source("bad.txt", text))
            self.assertEqual(1, done.returncode, text)
            self.assertIn(error, done.stderr, text)
        first = self.source("a.txt", "language 0x0409\n4-1 = x\n")
        done, _ = self.run_generator("--library", first, self.source("b.txt", "language 0x0407\n4-2 = y\n"))
        self.assertIn("not 0x0409", done.stderr)
        done, _ = self.run_generator("--library", first, self.source("c.txt", "language 0x0409\n4-1 = z\n"))
        self.assertIn("given twice", done.stderr)

    def test_writes_merged_sources_in_number_order(self):
        done, data = self.run_generator(
            "--library",
            self.source("a.txt", "# texts\nlanguage 0x0407\n4-65 =  \u00d6ffnen %1 \n2-3 = a\\tb\\nc\\\\\n"),
            self.source("b.txt", "language 0x0407\n7-0 =\n3-999 = \\ud83d\\ude00\n"))
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(b"TMUI", data[:4])
        version, language, count = struct.unpack_from("<HHI", data, 4)
        self.assertEqual((1, 0x0407, 4), (version, language, count))
        entries = [struct.unpack_from("<III", data, 12 + 12 * i) for i in range(count)]
        pool_at = 12 + 12 * count
        (units,) = struct.unpack_from("<I", data, pool_at)
        self.assertEqual(pool_at + 4 + 2 * units, len(data))
        pool = data[pool_at + 4:]
        texts = {}
        for number, first, length in entries:
            raw = pool[2 * first:2 * (first + length)]
            self.assertEqual(b"\0\0", raw[-2:])  # the trailing unit
            texts[number] = raw[:-2].decode("utf-16-le", "surrogatepass")
        self.assertEqual([2003, 3999, 4065, 7000], [e[0] for e in entries])
        self.assertEqual({2003: "a\tb\nc\\", 3999: "\U0001F600", 4065: "\u00d6ffnen %1", 7000: ""}, texts)

    def test_table_holds_the_library_bytes(self):
        source = self.source("en.txt", "language 0x0409\n4-65 = Open\n")
        _, library = self.run_generator("--library", source)
        done, table = self.run_generator("--table", source)
        self.assertEqual(0, done.returncode, done.stderr)
        text = table.decode("utf-8")
        listed = bytes(int(b, 16) for b in text.split("kExecutableTexts[] = {", 1)[1].split("}", 1)[0].replace(",", " ").split())
        self.assertEqual(library, listed)
        self.assertIn("kExecutableTexts", text)


if __name__ == "__main__":
    unittest.main()
