#!/usr/bin/env python3
"""Writes the code-page tables of the native converters as C++ source.

    generate_tables.py <charmap folder> <output .cpp>

The tables come from the charmaps of Debian's locales package (one gzip'd
POSIX charmap per character set), never from a conversion service of the
host. Lines that the charmap comments out (irreversible or multi-char
mappings) are not codes. Prints the size of each reverse index.
"""
import gzip
import os
import re
import sys

LINE = re.compile(r'^<U([0-9A-Fa-f]{4,8})>\s+((?:/x[0-9A-Fa-f]{2})+)\s')
UNMAPPED = 0xFFFD

def charmap(folder, name):
    """byte string -> code point, for every code of the charmap."""
    codes = {}
    with gzip.open(os.path.join(folder, name + '.gz'), 'rt', encoding='latin-1') as f:
        inside = False
        for line in f:
            if line.startswith('CHARMAP'):
                inside = True
            elif line.startswith('END CHARMAP'):
                break
            elif inside:
                m = LINE.match(line)
                if m:
                    key = bytes(int(x, 16) for x in m.group(2).split('/x')[1:])
                    if key in codes:
                        sys.exit('%s: two mappings for %s' % (name, key.hex()))
                    codes[key] = int(m.group(1), 16)
    if not codes:
        sys.exit('%s: no codes' % name)
    return codes

# --- single-byte sets: the 95 chars of 0xA1-0xFF --------------------------

def from_charmap(folder, name, undefined=()):
    codes = charmap(folder, name)
    high = []
    for b in range(0xA1, 0x100):
        cp = codes.get(bytes([b]), UNMAPPED)
        high.append(UNMAPPED if b in undefined or cp > 0xFFFF else cp)
    return high

def rule_5(b):
    return {0xAD: 0xAD, 0xF0: 0x2116, 0xFD: 0xA7}.get(b, 0x360 + b)

def rule_8(b):
    special = {0xAA: 0xD7, 0xAF: 0x203E, 0xBA: 0xF7, 0xDF: 0x2017}
    if b in special:
        return special[b]
    if 0xA2 <= b <= 0xBE:
        return b
    if 0xE0 <= b <= 0xFA:
        return 0x4F0 + b
    return UNMAPPED

def rule_9(b):
    return {0xD0: 0x11E, 0xDD: 0x130, 0xDE: 0x15E, 0xF0: 0x11F, 0xFD: 0x131, 0xFE: 0x15F}.get(b, b)

def rule_11(b):
    return 0xD60 + b if (0xA1 <= b <= 0xDA or 0xDF <= b <= 0xFB) else UNMAPPED

def rule_15(b):
    return {0xA4: 0x20AC, 0xA6: 0x160, 0xA8: 0x161, 0xB4: 0x17D, 0xB8: 0x17E,
            0xBC: 0x152, 0xBD: 0x153, 0xBE: 0x178}.get(b, b)

def by_rule(rule):
    return [rule(b) for b in range(0xA1, 0x100)]

def single_byte_sets(folder):
    # (key, name, chars of 0xA1-0xFF, extra encodings (char, byte))
    return [
        (28592, 'ISO-8859-2', from_charmap(folder, 'ISO-8859-2'), []),
        (28593, 'ISO-8859-3', from_charmap(folder, 'ISO-8859-3'), []),
        (28594, 'ISO-8859-4', from_charmap(folder, 'ISO-8859-4'), []),
        (28595, 'ISO-8859-5', by_rule(rule_5), []),
        (28596, 'ISO-8859-6', from_charmap(folder, 'ISO-8859-6'), []),
        # The 1987 edition: without the euro, drachma and ypogegrammeni of 2003.
        (28597, 'ISO-8859-7', from_charmap(folder, 'ISO-8859-7', (0xA4, 0xA5, 0xAA)), []),
        (28598, 'ISO-8859-8', by_rule(rule_8), []),
        (28599, 'ISO-8859-9', by_rule(rule_9), []),
        (28605, 'ISO-8859-15', by_rule(rule_15), []),
        (28606, 'ISO-8859-16', from_charmap(folder, 'ISO-8859-16'), []),
        (865, 'ISO-8859-10', from_charmap(folder, 'ISO-8859-10'), []),
        # Four Thai chars encode to bytes that decode to U+FFFD.
        (874, 'ISO-8859-11', by_rule(rule_11), [(0xE3B + i, 0xDB + i) for i in range(4)]),
        (1257, 'ISO-8859-13', from_charmap(folder, 'ISO-8859-13'), []),
        (38598, 'ISO-8859-14', from_charmap(folder, 'ISO-8859-14'), []),
    ]

# --- double-byte sets -----------------------------------------------------

def gb2312(folder):
    codes = charmap(folder, 'GB2312')
    rows = list(range(0xA1, 0xAA)) + list(range(0xB0, 0xF8))
    table = [UNMAPPED] * (len(rows) * 94)
    pairs = {}
    for key, cp in codes.items():
        if len(key) != 2:
            continue
        lead, trail = key
        if lead not in rows or not 0xA1 <= trail <= 0xFE or cp > 0xFFFF:
            sys.exit('GB2312: code %s outside the table' % key.hex())
        table[rows.index(lead) * 94 + trail - 0xA1] = cp
        pairs[cp] = lead << 8 | trail
    return table, pairs

def big5_column(trail):
    if 0x40 <= trail <= 0x7E:
        return trail - 0x40
    if 0xA1 <= trail <= 0xFE:
        return 63 + trail - 0xA1
    return -1

def big5(folder):
    codes = charmap(folder, 'BIG5-HKSCS')
    table = [UNMAPPED] * (89 * 157)
    pairs = {}
    for key, cp in codes.items():
        if len(key) != 2 or cp > 0xFFFF:
            continue  # one byte, or a char outside the BMP: no 16-bit char
        lead, trail = key
        column = big5_column(trail)
        if column < 0:
            sys.exit('BIG5-HKSCS: trail byte of %s' % key.hex())
        if 0xA1 <= lead <= 0xF9:
            table[(lead - 0xA1) * 157 + column] = cp
        if 0x88 <= lead <= 0xFE:
            if cp in pairs:
                sys.exit('BIG5-HKSCS: two codes for U+%04X' % cp)
            pairs[cp] = lead << 8 | trail
    return table, pairs

def reverse_index(pairs):
    """Records (first, rank, presence bits) over the sorted chars, each
    starting at the first char not yet covered, and the codes in char order."""
    records = []
    codes = []
    if len(pairs) > 0xFFFF:
        sys.exit('too many codes for 16-bit ranks')
    for c in sorted(pairs):
        if not records or c >= records[-1][0] + 32:
            records.append([c, len(codes), 0])
        records[-1][2] |= 1 << (c - records[-1][0])
        codes.append(pairs[c])
    return records, codes

# --- output ---------------------------------------------------------------

def words(values, per_line=12, fmt='0x%04X'):
    out = []
    for i in range(0, len(values), per_line):
        out.append('    ' + ', '.join(fmt % v for v in values[i:i + per_line]) + ',')
    return '\n'.join(out)

def index_source(name, pairs):
    records, codes = reverse_index(pairs)
    print('%s reverse index: %d records, %d codes' % (name, len(records), len(codes)))
    recs = '\n'.join('    {0x%04X, %d, 0x%08Xu},' % tuple(r) for r in records)
    return ('const ReverseRecord k%sRecords[] = {\n%s\n};\n'
            'const std::uint16_t k%sCodes[] = {\n%s\n};\n'
            'const ReverseIndex k%sIndex = {k%sRecords, %d, k%sCodes, %d};\n'
            % (name, recs, name, words(codes), name, name, len(records), name, len(codes)))

def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, output = sys.argv[1], sys.argv[2]
    parts = ['// Generated by classlib/natives/codepages/generate_tables.py from the',
             '// charmaps of the locales package. Do not edit.',
             '#include "classlib/natives/codepages/code_page_tables.h"', '',
             'namespace torv::codepages {', '']
    entries = []
    for key, name, high, extra in single_byte_sets(folder):
        ident = name.replace('-', '_')
        pairs = {cp: 0xA1 + i for i, cp in enumerate(high) if cp != UNMAPPED}
        if len(pairs) != sum(1 for cp in high if cp != UNMAPPED):
            sys.exit('%s: a char with two bytes' % name)
        for cp, b in extra:
            pairs[cp] = b
        reverse = sorted(pairs.items())
        parts.append('// %s: the chars of 0xA1-0xFF, then the encodings of the chars above 0x7F.' % name)
        parts.append('const std::uint16_t k%sHigh[95] = {\n%s\n};' % (ident, words(high)))
        parts.append('const SingleByteCode k%sReverse[] = {\n%s\n};' %
                     (ident, words(reverse, 8, '{0x%04X, 0x%02X}')))
        entries.append('    {%d, k%sHigh, k%sReverse, %d},' % (key, ident, ident, len(reverse)))
    parts.append('const SingleByteSet kSingleByteSets[] = {\n%s\n};' % '\n'.join(entries))
    parts.append('const std::int32_t kSingleByteSetCount = %d;\n' % len(entries))
    gb_table, gb_pairs = gb2312(folder)
    parts.append('const std::uint16_t kGb2312Decode[kGb2312Rows * 94] = {\n%s\n};' % words(gb_table))
    parts.append(index_source('Gb2312', gb_pairs))
    big5_table, big5_pairs = big5(folder)
    parts.append('const std::uint16_t kBig5Decode[kBig5Rows * 157] = {\n%s\n};' % words(big5_table))
    parts.append(index_source('Big5', big5_pairs))
    parts.append('}  // namespace torv::codepages')
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + '.tmp'
    with open(temporary, 'w') as f:
        f.write('\n'.join(parts) + '\n')
    os.replace(temporary, output)

if __name__ == '__main__':
    main()
