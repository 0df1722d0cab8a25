#!/usr/bin/env python3
"""Writes a large suite of generated classes, compiled and preverified like
ours and packed by the JDK's jar: the input of the loading and image
benchmarks.

    bench/suitegen/suitegen.py --build <build dir> --kb 1024 --out suite.jar [--seed 1]

The build directory is a configured build with the system classes and the
class checker (`system_classes`, `classcheck`). The classes are `gen.C0`,
`gen.C1`, ... over a base class and an interface; each mixes arithmetic,
loops, switches, calls, fields, arrays, strings and handlers. `gen.Main`
runs every class once and prints a checksum, the same on the JDK and on the
runtime. A fixed seed gives the same sources: class i depends on the seed
and i only, so the suites of two sizes share their first classes. The class
count is fitted so the bytecode (the code of every method) is within 5 % of
the size asked for; the last line printed gives the exact figures.
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BASE = """package gen;

/** The base class every generated class extends: a virtual step and shared state. */
public abstract class Base implements Op {
    protected int state;
    protected static int shared = 7;

    public abstract int step(int x);

    public int mix(int x, int y) {
        state = state * 31 + (x ^ y);
        return state;
    }

    public int apply(int x) {
        return step(x) + mix(x, state);
    }
}
"""

OP = """package gen;

/** An operation every generated class implements. */
public interface Op {
    int apply(int x);
}
"""

INT_OPS = ["+", "-", "*", "&", "|", "^"]
SHIFT_OPS = ["<<", ">>", ">>>"]


class ClassWriter:
    """The source of one generated class, from its own random stream."""

    def __init__(self, index, seed):
        self.index = index
        self.rng = random.Random(seed * 1000003 + index)
        self.name = "C%d" % index
        self.methods = []
        self.calls = []

    def expr(self, names, depth=0):
        r = self.rng
        if depth > 2 or r.random() < 0.3:
            if r.random() < 0.4:
                return str(r.randint(-300, 3000))
            return r.choice(names)
        kind = r.random()
        left = self.expr(names, depth + 1)
        right = self.expr(names, depth + 1)
        if kind < 0.65:
            return "(%s %s %s)" % (left, r.choice(INT_OPS), right)
        if kind < 0.8:
            return "(%s %s %d)" % (left, r.choice(SHIFT_OPS), r.randint(1, 31))
        if kind < 0.9:
            return "(%s / ((%s & 15) + 1))" % (left, right)
        return "(%s %% ((%s & 31) + 3))" % (left, right)

    def arithmetic(self, n):
        r = self.rng
        lines = ["int a = x, b = x ^ %d, c = field;" % r.randint(1, 9999), "long l = x;"]
        for _ in range(r.randint(4, 9)):
            target = r.choice("abc")
            lines.append("%s = %s;" % (target, self.expr(["a", "b", "c", "x", "field"])))
        lines.append("l = l * %dL + (a ^ b);" % r.randint(3, 99))
        lines.append("l ^= (l >>> %d) + c;" % r.randint(1, 63))
        lines.append("return (int) l + a - b + c;")
        self.add_method("int arith%d(int x)" % n, lines, "arith%d" % n)

    def loop(self, n):
        r = self.rng
        size = r.randint(4, 24)
        lines = ["int[] data = new int[%d];" % size, "int sum = x;",
                 "for (int i = 0; i < data.length; i++) {",
                 "    data[i] = %s;" % self.expr(["i", "sum", "x"]),
                 "    sum += data[i] %s %d;" % (r.choice(INT_OPS), r.randint(1, 99)),
                 "}",
                 "int j = %d;" % r.randint(1, 9),
                 "while (j < data.length) {",
                 "    sum ^= data[j] << (j & 7);",
                 "    j += %d;" % r.randint(1, 3),
                 "}",
                 "return sum;"]
        self.add_method("int loop%d(int x)" % n, lines, "loop%d" % n)

    def switches(self, n):
        r = self.rng
        lines = ["int v = x & 15;", "int out = 0;", "switch (v) {"]
        for case in range(r.randint(5, 12)):
            lines.append("case %d: out = %s; break;" % (case, self.expr(["x", "v"])))
        lines.append("default: out = x - %d;" % r.randint(1, 99))
        lines.append("}")
        keys = sorted(r.sample(range(-5000, 5000), r.randint(4, 9)))
        lines.append("switch (x %% %d) {" % r.randint(50, 9000))
        for key in keys:
            lines.append("case %d: out += %d; break;" % (key, r.randint(1, 999)))
        lines.append("default: out ^= %d;" % r.randint(1, 999))
        lines.append("}")
        lines.append("return out;")
        self.add_method("int switch%d(int x)" % n, lines, "switch%d" % n)

    def fields(self, n):
        r = self.rng
        lines = ["field += x;",
                 "counter = counter * %dL + field;" % r.randint(3, 31),
                 "shared ^= field >>> %d;" % r.randint(1, 9),
                 "state += (int) (counter >> %d);" % r.randint(1, 40),
                 "other = other == null ? this : other;",
                 "other.field -= %d;" % r.randint(1, 99),
                 "return field + shared + state + (int) counter;"]
        self.add_method("int fields%d(int x)" % n, lines, "fields%d" % n)

    def arrays(self, n):
        r = self.rng
        lines = ["byte[] bytes = new byte[%d];" % r.randint(8, 40),
                 "char[] chars = new char[bytes.length];",
                 "Object[] objects = new Object[4];",
                 "long[] longs = new long[3];",
                 "for (int i = 0; i < bytes.length; i++) {",
                 "    bytes[i] = (byte) (x + i * %d);" % r.randint(3, 77),
                 "    chars[i] = (char) ('a' + (bytes[i] & 15));",
                 "}",
                 "objects[x & 3] = this;",
                 "objects[(x + 1) & 3] = new String(chars, 0, %d);" % r.randint(1, 8),
                 "longs[x & 1] = bytes[0] * %dL;" % r.randint(1000, 99999),
                 "int total = 0;",
                 "for (int i = 0; i < objects.length; i++) {",
                 "    if (objects[i] instanceof String) {",
                 "        total += ((String) objects[i]).length();",
                 "    } else if (objects[i] != null) {",
                 "        total += %d;" % r.randint(1, 50),
                 "    }",
                 "}",
                 "return total + chars[chars.length - 1] + (int) (longs[0] + longs[1]);"]
        self.add_method("int arrays%d(int x)" % n, lines, "arrays%d" % n)

    def strings(self, n):
        r = self.rng
        words = ["alpha", "beta", "gamma", "delta", "kappa", "omega", "sigma", "theta"]
        lines = ["StringBuffer buffer = new StringBuffer(\"%s\");" % r.choice(words),
                 "buffer.append(x).append('%s').append(\"%s\");" % (r.choice("xyz-+"), r.choice(words)),
                 "String text = buffer.toString();",
                 "int h = 0;",
                 "for (int i = 0; i < text.length(); i++) {",
                 "    h = h * 31 + text.charAt(i);",
                 "}",
                 "if (text.startsWith(\"%s\")) {" % r.choice(words)[:2],
                 "    h += text.indexOf('%s');" % r.choice("aeiou"),
                 "}",
                 "return h ^ text.length();"]
        self.add_method("int strings%d(int x)" % n, lines, "strings%d" % n)

    def handlers(self, n):
        r = self.rng
        lines = ["int result = %d;" % r.randint(1, 99),
                 "try {",
                 "    result += %d / (x & %d);" % (r.randint(100, 9999), r.choice([1, 3, 7])),
                 "    int[] small = new int[2];",
                 "    result += small[x & %d];" % r.choice([1, 3]),
                 "} catch (ArithmeticException e) {",
                 "    result -= %d;" % r.randint(1, 99),
                 "} catch (ArrayIndexOutOfBoundsException e) {",
                 "    result ^= %d;" % r.randint(1, 99),
                 "} finally {",
                 "    field += result & %d;" % r.randint(1, 255),
                 "}",
                 "return result;"]
        self.add_method("int handlers%d(int x)" % n, lines, "handlers%d" % n)

    def statics(self, n):
        r = self.rng
        lines = ["int v = x;"]
        for _ in range(r.randint(2, 5)):
            lines.append("v = %s;" % self.expr(["v", "x"]))
        lines.append("return v;")
        self.add_method("static int util%d(int x)" % n, lines, "util%d" % n)

    def add_method(self, signature, lines, call):
        self.methods.append("    %s {\n%s\n    }\n" % (signature, "\n".join("        " + line for line in lines)))
        self.calls.append(call)

    def source(self):
        r = self.rng
        makers = [self.arithmetic, self.loop, self.switches, self.fields, self.arrays, self.strings,
                  self.handlers, self.statics]
        for n in range(r.randint(10, 16)):
            makers[n % len(makers)](n)
        body = ["int sum = x;"]
        for call in self.calls:
            body.append("sum += %s(sum & 0xFFFF);" % call)
        body.append("return sum;")
        step = "    public int step(int x) {\n%s\n    }\n" % "\n".join("        " + line for line in body)
        return ("package gen;\n\n/** Generated. */\npublic class %s extends Base {\n"
                "    int field;\n    long counter;\n    %s other;\n    static int created;\n\n"
                "    %s() {\n        created++;\n        field = %d;\n    }\n\n%s\n%s}\n"
                % (self.name, self.name, self.name, r.randint(1, 999), step, "\n".join(self.methods)))


def main_source(count):
    lines = ["package gen;", "", "/** Runs every generated class once and prints a checksum. */",
             "public final class Main {", "    public static void main(String[] args) {",
             "        int sum = 17;"]
    for i in range(count):
        lines.append("        sum = sum * 31 + run(new C%d(), sum);" % i)
    lines += ["        System.out.println(\"checksum \" + sum);", "    }", "",
              "    private static int run(Op op, int x) {", "        return op.apply(x & 0x7FFF);", "    }",
              "", "    private Main() {", "    }", "}", ""]
    return "\n".join(lines)


def code_bytes(data):
    """The bytes of bytecode in one class file: the code of every method."""
    pos = 10
    count = struct.unpack(">H", data[8:10])[0]
    utf8 = {}
    i = 1
    while i < count:
        tag = data[pos]
        if tag == 1:
            length = struct.unpack(">H", data[pos + 1:pos + 3])[0]
            utf8[i] = data[pos + 3:pos + 3 + length].decode("utf-8", "replace")
            pos += 3 + length
        elif tag in (3, 4, 9, 10, 11, 12):
            pos += 5
        elif tag in (5, 6):
            pos += 9
            i += 1
        elif tag in (7, 8):
            pos += 3
        else:
            raise ValueError("constant tag %d" % tag)
        i += 1
    pos += 6
    interfaces = struct.unpack(">H", data[pos:pos + 2])[0]
    pos += 2 + 2 * interfaces
    total = 0
    for member in range(2):
        n = struct.unpack(">H", data[pos:pos + 2])[0]
        pos += 2
        for _ in range(n):
            attributes = struct.unpack(">H", data[pos + 6:pos + 8])[0]
            pos += 8
            for _ in range(attributes):
                name, length = struct.unpack(">HI", data[pos:pos + 6])
                if member == 1 and utf8.get(name) == "Code":
                    total += struct.unpack(">I", data[pos + 10:pos + 14])[0]
                pos += 6 + length
    return total


def build(count, seed, build_dir, work):
    src = os.path.join(work, "src", "gen")
    shutil.rmtree(os.path.join(work, "src"), ignore_errors=True)
    os.makedirs(src)
    files = {"Base.java": BASE, "Op.java": OP, "Main.java": main_source(count)}
    for i in range(count):
        files["C%d.java" % i] = ClassWriter(i, seed).source()
    for name, text in files.items():
        with open(os.path.join(src, name), "w") as out:
            out.write(text)
    sources = os.path.join(work, "sources.txt")
    with open(sources, "w") as out:
        out.write("".join(os.path.join(src, name) + "\n" for name in sorted(files)))
    preverified = os.path.join(work, "preverified.jar")
    subprocess.run([os.path.join(TOP, "cmake", "compile-cldc.sh"), os.path.join(work, "build"), preverified,
                    sources, os.path.join(build_dir, "tools", "classcheck", "classcheck.jar"),
                    os.path.join(build_dir, "image", "system_classes.jar")], check=True, stdout=subprocess.DEVNULL)
    total = 0
    with zipfile.ZipFile(preverified) as jar:
        for entry in jar.namelist():
            if entry.endswith(".class"):
                total += code_bytes(jar.read(entry))
    return preverified, total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="a configured build with system_classes and classcheck")
    parser.add_argument("--kb", type=int, required=True, help="kilobytes of bytecode to generate")
    parser.add_argument("--out", required=True, help="the archive to write")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.kb < 4:
        parser.error("--kb must be at least 4")
    goal = args.kb * 1024
    work = tempfile.mkdtemp(prefix="suitegen")
    try:
        count = max(1, goal // 2500)
        for _ in range(4):
            preverified, total = build(count, args.seed, args.build, work)
            if abs(total - goal) <= goal * 0.05:
                break
            count = max(1, round(count * goal / total))
        classes = os.path.join(work, "classes")
        os.makedirs(classes)
        with zipfile.ZipFile(preverified) as jar:
            for entry in jar.namelist():
                if entry.startswith("gen/") and entry.endswith(".class"):
                    jar.extract(entry, classes)
        out = os.path.abspath(args.out)
        if os.path.exists(out):
            os.remove(out)
        subprocess.run(["jar", "--create", "--file", out, "-C", classes, "."], check=True)
        print("%s: %d classes, %d bytes of bytecode (seed %d)" % (args.out, count + 3, total, args.seed))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
