#!/usr/bin/env python3
"""Maps the per-block instruction counts of the tbcount plugin to methods
and prints the top of a flat profile (each method's own instructions, no
callees), with percentages of all instructions executed.

    bench/profile/profile.py --counts FILE [--since EARLIER] --map image.map --elf PROGRAM [--top 40] [--by method|class|package]

With --since, the counts of an earlier snapshot of the same run (a mark's
counts.txt.N) are subtracted: the profile of what ran between the two.

Addresses are named, in this order, by the image's address map (compiled
image methods: "address size name" lines), by the program's ELF function
symbols (the runtime's C and C++, through nm), as "heap code" at or above
the heap's base (code of classes loaded at run time, placed in the heap),
and otherwise as "image, between methods" inside the image or "unknown".
"""

import argparse
import bisect
import collections
import subprocess
import sys

HEAP_BASE = 0x10000000


class Ranges:
    """Sorted, non-overlapping [start, end) ranges with a name each."""

    def __init__(self, rows):
        rows = sorted(rows)
        self.starts = [r[0] for r in rows]
        self.rows = rows

    def find(self, address):
        i = bisect.bisect_right(self.starts, address) - 1
        if i >= 0 and address < self.rows[i][1]:
            return self.rows[i][2]
        return None


def image_methods(path):
    rows = []
    with open(path) as lines:
        for line in lines:
            parts = line.split(None, 2)
            if len(parts) == 3:
                start, size = int(parts[0], 16), int(parts[1])
                rows.append((start, start + size, parts[2].strip()))
    return rows


def elf_functions(path):
    """Function symbols with their sizes; a symbol without a size reaches to the next one."""
    nm = subprocess.run(["nm", "--defined-only", "-n", "-S", "-C", path], capture_output=True, text=True, check=True)
    symbols = []
    for line in nm.stdout.splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[2] in "TtWw":
            symbols.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
        elif len(parts) == 3 and parts[1] in "TtWw" and not parts[2].startswith("$"):
            symbols.append((int(parts[0], 16), None, parts[2]))
    rows = []
    for i, (start, size, name) in enumerate(symbols):
        if size is None:
            size = (symbols[i + 1][0] - start) if i + 1 < len(symbols) else 4
        if size > 0:
            rows.append((start, start + size, name))
    return rows


def group(name, by):
    """A method "pkg.Class.name(sig)" as its class or package; other names stay as they are."""
    if by == "method" or "(" not in name or " " in name.split("(")[0]:
        return name
    qualified = name.split("(")[0]
    cls = qualified.rsplit(".", 1)[0]
    return cls if by == "class" else cls.rsplit(".", 1)[0]


def read_counts(path):
    """Instructions per block address of a counts file."""
    counts = collections.Counter()
    with open(path) as lines:
        for line in lines:
            parts = line.split()
            if len(parts) >= 3:
                counts[int(parts[0], 16)] += int(parts[1])
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--counts", required=True, help="the plugin's output")
    parser.add_argument("--since", help="an earlier snapshot of the same run, subtracted")
    parser.add_argument("--map", required=True, help="the image's address map (image.map)")
    parser.add_argument("--elf", required=True, help="the program run")
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("--by", choices=["method", "class", "package"], default="method")
    args = parser.parse_args()

    image_rows = image_methods(args.map)
    image = Ranges(image_rows)
    image_low = min(r[0] for r in image_rows) if image_rows else 0
    image_high = max(r[1] for r in image_rows) if image_rows else 0
    native = Ranges(elf_functions(args.elf))

    counts = read_counts(args.counts)
    if args.since:
        for address, insns in read_counts(args.since).items():
            counts[address] -= insns
    totals = collections.Counter()
    for address, insns in counts.items():
        if insns:
            name = image.find(address) or native.find(address)
            if name is None:
                if address >= HEAP_BASE:
                    name = "heap code"
                elif image_low <= address < image_high:
                    name = "image, between methods"
                else:
                    name = "unknown"
            totals[group(name, args.by)] += insns
    total = sum(totals.values())
    if total == 0:
        sys.exit("profile: no instructions counted in " + args.counts)
    print(f"{total} instructions")
    print(f"{'instructions':>14} {'%':>6} {'cum %':>6}  name")
    cumulative = 0
    for name, insns in totals.most_common(args.top):
        cumulative += insns
        print(f"{insns:>14} {100.0 * insns / total:6.2f} {100.0 * cumulative / total:6.2f}  {name}")


if __name__ == "__main__":
    main()
