package com.torv.io;

import com.torv.test.Checks;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UnsupportedEncodingException;
import java.util.Random;

/**
 * The character converters: lookup by name and alias, the UTF-8 and
 * Latin-1 array and stream forms against the JDK's bytes (TextVectors),
 * malformed and cut-off UTF-8, surrogates, range checks, and String's
 * encoding-named forms; the table converters' lookup, keys and range checks
 * here, their code pages through the converters in TableConvTests. Runs
 * inside the runtime.
 */
public final class CharConvTests {
    public static int run() {
        Checks c = new Checks("converters");
        lookup(c);
        utf8Vectors(c);
        latin1Vectors(c);
        utf8Malformed(c);
        utf8Encoding(c);
        utf8Streams(c);
        formsAgree(c);
        ranges(c);
        strings(c);
        TableConvTests.run(c);
        return c.finish();
    }

    static char[] chars(String hex) {
        char[] out = new char[hex.length() / 4];
        for (int i = 0; i < out.length; i++) {
            out[i] = (char) Integer.parseInt(hex.substring(4 * i, 4 * i + 4), 16);
        }
        return out;
    }

    static byte[] bytes(String hex) {
        byte[] out = new byte[hex.length() / 2];
        for (int i = 0; i < out.length; i++) {
            out[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return out;
    }

    static String hex(char[] chars) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < chars.length; i++) {
            String h = Integer.toHexString(chars[i]);
            for (int k = h.length(); k < 4; k++) {
                b.append('0');
            }
            b.append(h);
        }
        return b.toString();
    }

    static String hex(byte[] bytes) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < bytes.length; i++) {
            b.append("0123456789abcdef".charAt((bytes[i] >> 4) & 0xF)).append("0123456789abcdef".charAt(bytes[i] & 0xF));
        }
        return b.toString();
    }

    static CharConv converter(String name) {
        try {
            return CharConv.getConverter(name);
        } catch (UnsupportedEncodingException e) {
            return null;
        }
    }

    /** Names, aliases, singletons, the mapping property's absence, unknown names and the table classes' keys. */
    private static void lookup(Checks c) {
        CharConv utf8 = converter("UTF-8");
        c.check(utf8 instanceof CharConvUTF8, "UTF-8 is CharConvUTF8");
        c.check(converter("utf_8") == utf8 && converter("Utf8") == utf8, "utf_8 and Utf8 are the same instance");
        CharConv latin = converter("ISO-8859-1");
        c.check(latin instanceof CharConvLatin1, "ISO-8859-1 is CharConvLatin1");
        c.check(converter("US-ASCII") == latin && converter("us_ascii") == latin && converter("iso8859_1") == latin,
                "US-ASCII, us_ascii and iso8859_1 are the Latin-1 singleton");
        c.check(CharConv.getDefaultConverter() == latin, "the default converter is Latin-1");
        c.check(converter(null) == latin, "a null name is the default converter");
        c.equal("UTF8", CharConv.normalizeName("u-t_f-8"), "normalised u-t_f-8");
        c.equal("ISO88591", CharConv.normalizeName("US-ASCII"), "normalised US-ASCII");
        c.check(CharConv.normalizeName(null) == null, "normalised null is null");
        String[] unknown = {"KOI8-R", "", "Table", "", "EBCDIC"};
        String[] ends = {"/KOI8R", "/", "/TABLE", "/", "/EBCDIC"};
        for (int i = 0; i < unknown.length; i++) {
            String message = null;
            try {
                CharConv.getConverter(unknown[i]);
            } catch (UnsupportedEncodingException e) {
                message = e.getMessage();
            }
            c.check(message != null && message.endsWith(ends[i]), "\"" + unknown[i]
                    + "\" raises UnsupportedEncodingException ending " + ends[i] + ", got " + message);
        }
        String[] names = {"Big5", "GB2312", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
            "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14",
            "ISO-8859-15", "ISO-8859-16"};
        int[] keys = {950, 20936, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 865, 874, 1257, 38598,
            28605, 28606};
        for (int i = 0; i < names.length; i++) {
            CharConv conv = converter(names[i]);
            boolean ok = conv instanceof CharConvTable && ((CharConvTable) conv).key == keys[i]
                    && ((CharConvTable) conv).maxBytesPerChar == (i < 2 ? 2 : 1)
                    && conv.getClass().getName().equals("com.torv.io.CharConv" + CharConv.normalizeName(names[i]))
                    && converter(names[i].toLowerCase()) == conv;
            c.check(ok, names[i] + " is its table class with key " + keys[i]);
        }
    }

    /** The JDK's UTF-8 bytes of random texts: encoded alike, decoded back, in one piece and in pieces. */
    private static void utf8Vectors(Checks c) {
        CharConv utf8 = converter("UTF-8");
        Random random = new Random(11);
        for (int t = 0; t < TextVectors.UTF8_CHARS.length; t++) {
            char[] text = chars(TextVectors.UTF8_CHARS[t]);
            String expected = TextVectors.UTF8_BYTES[t];
            String got = hex(utf8.charsToBytes(text, 0, text.length, false));
            if (!expected.equals(got)) {
                c.fail("UTF-8 of text " + t + ": expected " + expected + ", got " + got);
                continue;
            }
            byte[] encoded = bytes(expected);
            c.equal(TextVectors.UTF8_CHARS[t], hex(utf8.bytesToChars(encoded, 0, encoded.length)),
                    "text " + t + " decoded");
            c.equal(TextVectors.UTF8_CHARS[t], streamRead(utf8, encoded, random), "text " + t + " read in pieces");
            c.equal(expected, streamWrite(utf8, text, random), "text " + t + " written in pieces");
        }
    }

    private static void latin1Vectors(Checks c) {
        CharConv latin = converter("ISO-8859-1");
        Random random = new Random(12);
        for (int t = 0; t < TextVectors.LATIN1_CHARS.length; t++) {
            char[] text = chars(TextVectors.LATIN1_CHARS[t]);
            String expected = TextVectors.LATIN1_BYTES[t];
            c.equal(expected, hex(latin.charsToBytes(text, 0, text.length, false)), "Latin-1 of text " + t);
            c.equal(expected, streamWrite(latin, text, random), "Latin-1 text " + t + " written in pieces");
            byte[] encoded = bytes(expected);
            char[] decoded = latin.bytesToChars(encoded, 0, encoded.length);
            c.equal(hex(decoded), streamRead(latin, encoded, random), "Latin-1 text " + t + " read in pieces");
        }
        byte[] all = new byte[256];
        for (int i = 0; i < 256; i++) {
            all[i] = (byte) i;
        }
        char[] widened = latin.bytesToChars(all, 0, 256);
        boolean ok = widened.length == 256;
        for (int i = 0; ok && i < 256; i++) {
            ok = widened[i] == i;
        }
        c.check(ok, "every byte decodes to the char of its value");
        latin1Blocks(c, latin);
    }

    /**
     * Texts longer than the stream buffer leave in buffer-sized blocks
     * (a buffer of one byte too); the block steps stop at the end of their
     * destination and check their arrays.
     */
    private static void latin1Blocks(Checks c, CharConv latin) {
        char[] text = new char[1300];
        for (int i = 0; i < text.length; i++) {
            text[i] = (char) (i % 7 == 0 ? 0x100 + i : i & 0xFF);
        }
        byte[] expected = latin.charsToBytes(text, 0, text.length, false);
        boolean ok = expected.length == text.length;
        for (int i = 0; ok && i < text.length; i++) {
            ok = expected[i] == (byte) (text[i] < 0x100 ? text[i] : '?');
        }
        c.check(ok, "1300 chars to Latin-1, those above U+00FF as '?'");
        int[] buffers = {512, 1};
        for (int b = 0; b < buffers.length; b++) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            try {
                latin.writeChars(text, 0, text.length, out, null, new byte[buffers[b]]);
            } catch (IOException e) {
                c.fail("writeChars: " + e);
            }
            c.equal(hex(expected), hex(out.toByteArray()), "1300 chars written through a buffer of " + buffers[b]);
        }
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() throws Throwable {
                new CharConvLatin1().writeChars(new char[2], 0, 2, new ByteArrayOutputStream(), null, new byte[0]);
            }
        }, "writeChars through an empty buffer");
        char[] dst = {'x', 'x', 'x', 'x'};
        c.equal(2, CharConvLatin1.widen(new byte[] {(byte) 0xE9, 0x41, 0x42}, 0, 3, dst, 2), "widen stops at the end of dst");
        c.equal("xx\u00e9A", new String(dst), "widen writes from dstOff");
        byte[] narrowed = {1, 1, 1};
        c.equal(1, CharConvLatin1.narrow(new char[] {'\u20ac', 'b'}, 0, 2, narrowed, 2), "narrow stops at the end of dst");
        c.equal("01013f", hex(narrowed), "narrow writes from dstOff");
        c.equal(0, CharConvLatin1.widen(new byte[1], 1, 0, new char[1], 1), "widen of nothing at the ends");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                CharConvLatin1.widen(null, 0, 0, new char[1], 0);
            }
        }, "widen from null");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                CharConvLatin1.narrow(new char[1], 0, 1, null, 0);
            }
        }, "narrow into null");
        final int[][] bad = {{-1, 0, 0}, {0, 3, 0}, {2, 1, 0}, {0, 1, 3}, {0, 1, -1}};
        for (int i = 0; i < bad.length; i++) {
            final int[] r = bad[i];
            String what = " range " + r[0] + ", " + r[1] + " to " + r[2];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvLatin1.widen(new byte[2], r[0], r[1], new char[2], r[2]);
                }
            }, "widen" + what);
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvLatin1.narrow(new char[2], r[0], r[1], new byte[2], r[2]);
                }
            }, "narrow" + what);
        }
    }

    /**
     * The chars of bytes read through a reader's buffer in reads of random
     * length from a stream that delivers pieces of random length.
     */
    static String streamRead(CharConv conv, byte[] bytes, Random random) {
        SplitInputStream in = new SplitInputStream(bytes, random);
        byte[] buf = new byte[512];
        char[] dst = new char[bytes.length + 8];
        int at = 0;
        try {
            while (true) {
                int want = 1 + random.nextInt(8);
                if (want > dst.length - at) {
                    want = dst.length - at;
                }
                int n = conv.readChars(dst, at, want, in, null, buf);
                if (n == -1) {
                    break;
                }
                if (n < 0 || n > want) {
                    return "read of " + want + " returned " + n;
                }
                at += n;
            }
        } catch (IOException e) {
            return "IOException after " + at + " chars";
        }
        char[] got = new char[at];
        System.arraycopy(dst, 0, got, 0, at);
        return hex(got);
    }

    /** The bytes of chars written in calls of random length through one writer's buffer. */
    static String streamWrite(CharConv conv, char[] text, Random random) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[512];
        try {
            int at = 0;
            while (at < text.length) {
                int n = random.nextInt(text.length - at + 1);
                conv.writeChars(text, at, n, out, null, buf);
                at += n;
            }
            conv.finishWrite(out, null, buf[buf.length - 1] != 0);
        } catch (IOException e) {
            return "IOException";
        }
        return hex(out.toByteArray());
    }

    /**
     * Malformed and cut-off UTF-8: each bad sequence is one U+FFFD in the
     * array form and decoding goes on; overlong forms other than C0 80 are
     * bad (C0 AF and E0 80 AE would be '/' and '.'); the stream form
     * raises IOException.
     */
    private static void utf8Malformed(Checks c) {
        CharConv utf8 = converter("UTF-8");
        String[][] cases = {
            {"61ff62", "0061fffd0062"},
            {"c080", "0000"},
            {"c0af", "fffd"},
            {"e080ae", "fffd"},
            {"c1bf", "fffd"},
            {"e09fbf", "fffd"},
            {"f08fbfbf", "fffd"},
            {"f4908080", "fffd"},
            {"f8888080", "fffdfffdfffdfffd"},
            {"80", "fffd"},
            {"bf41", "fffd0041"},
            {"eda080", "d800"},
            {"edbfbf", "dfff"},
            {"e4b8", "fffd"},
            {"41e4", "0041fffd"},
            {"e441", "fffd0041"},
            {"e4b841", "fffd0041"},
            {"f09f98", "fffd"},
            {"f09f9880", "d83dde00"},
            {"f48fbfbf", "dbffdfff"},
            {"efbfbf", "ffff"},
            {"e282ac", "20ac"},
            {"", ""},
        };
        for (int i = 0; i < cases.length; i++) {
            byte[] in = bytes(cases[i][0]);
            c.equal(cases[i][1], hex(utf8.bytesToChars(in, 0, in.length)), "bytes " + cases[i][0] + " decoded");
            boolean good = cases[i][1].indexOf("fffd") < 0;
            String read = readAll(utf8, in);
            if (good) {
                c.equal(cases[i][1], read, "bytes " + cases[i][0] + " read");
            } else {
                c.equal("IOException", read, "bytes " + cases[i][0] + " read");
            }
        }
        byte[] mid = bytes("41c0af42");
        c.equal("0041fffd", hex(utf8.bytesToChars(mid, 0, 2)), "a range that ends inside a sequence");
    }

    /** All chars of a stream read one char per call from a stream that gives one byte per read. */
    static String readAll(CharConv conv, byte[] bytes) {
        SplitInputStream in = new SplitInputStream(bytes, null);
        byte[] buf = new byte[512];
        char[] one = new char[1];
        StringBuffer got = new StringBuffer();
        try {
            while (conv.readChars(one, 0, 1, in, null, buf) == 1) {
                got.append(one[0]);
            }
        } catch (IOException e) {
            return "IOException";
        }
        return hex(got.toString().toCharArray());
    }

    /** Encoding rules: lengths of each form, U+0000 in one byte, lone and split surrogates, the terminator. */
    private static void utf8Encoding(Checks c) {
        CharConv utf8 = converter("UTF-8");
        String[][] cases = {
            {"0000", "00"},
            {"007f0080", "7fc280"},
            {"07ff0800", "dfbfe0a080"},
            {"ffff", "efbfbf"},
            {"d83dde00", "f09f9880"},
            {"dbffdfff", "f48fbfbf"},
            {"de00", "3f"},
            {"d83d0041", "3f41"},
            {"d83dd83dde00", "3ff09f9880"},
            {"0041d83d", "413f"},
        };
        for (int i = 0; i < cases.length; i++) {
            char[] in = chars(cases[i][0]);
            c.equal(cases[i][1], hex(utf8.charsToBytes(in, 0, in.length, false)), "chars " + cases[i][0] + " encoded");
        }
        c.equal("4100", hex(utf8.charsToBytes(new char[] {'A'}, 0, 1, true)), "A terminated");
        c.equal("4100", hex(converter("ISO-8859-1").charsToBytes(new char[] {'A'}, 0, 1, true)), "A terminated in Latin-1");
        // The writer's buffer carries a high surrogate from one call to the next.
        char[] pair = {'\uD83D', '\uDE00'};
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[512];
        try {
            utf8.writeChars(pair, 0, 1, out, null, buf);
            c.equal("", hex(out.toByteArray()), "a high surrogate at the end of a write waits");
            utf8.writeChars(pair, 1, 1, out, null, buf);
            c.equal("f09f9880", hex(out.toByteArray()), "a pair split across two writes");
            utf8.writeChars(pair, 0, 1, out, null, buf);
            utf8.writeChars(new char[] {'x'}, 0, 1, out, null, buf);
            c.equal("f09f98803f78", hex(out.toByteArray()), "a high surrogate followed by another char");
            utf8.writeChars(pair, 0, 1, out, null, buf);
            utf8.finishWrite(out, null, buf[buf.length - 1] != 0);
            c.equal("f09f98803f783f", hex(out.toByteArray()), "a high surrogate left at the end");
        } catch (IOException e) {
            c.fail("writing surrogates raised " + e);
        }
        // Long runs of three-byte chars cross the buffer's end in several writes.
        char[] run = new char[1000];
        for (int i = 0; i < run.length; i++) {
            run[i] = (char) (0x4E00 + i);
        }
        Random random = new Random(3);
        c.equal(hex(utf8.charsToBytes(run, 0, run.length, false)), streamWrite(utf8, run, random),
                "1000 three-byte chars written in pieces");
    }

    /** Reads that split sequences, one char at a time across a surrogate pair, end of stream inside a sequence. */
    private static void utf8Streams(Checks c) {
        CharConv utf8 = converter("UTF-8");
        c.equal("d83dde00", readAll(utf8, bytes("f09f9880")), "a pair read one char at a time");
        c.equal("IOException", readAll(utf8, bytes("e4b8")), "a stream that ends after e4 b8");
        byte[] buf = new byte[512];
        try {
            c.equal(-1, utf8.readChars(new char[4], 0, 4, new ByteArrayInputStream(new byte[0]), null, buf),
                    "an empty stream");
            c.equal(0, utf8.readChars(new char[4], 0, 0, new ByteArrayInputStream(new byte[0]), null, buf),
                    "a read of no chars");
        } catch (IOException e) {
            c.fail("reading an empty stream raised " + e);
        }
        // Random valid text, read one char per call and in random lengths, from
        // streams that deliver a byte at a time or random pieces.
        Random random = new Random(5);
        for (int t = 0; t < TextVectors.UTF8_CHARS.length; t += 6) {
            byte[] encoded = bytes(TextVectors.UTF8_BYTES[t]);
            c.equal(TextVectors.UTF8_CHARS[t], readAll(utf8, encoded), "text " + t + " one char per call");
            c.equal(TextVectors.UTF8_CHARS[t], streamRead(utf8, encoded, random), "text " + t + " in random reads");
        }
        // A read that stops inside a sequence keeps its bytes for the next one.
        SplitInputStream in = new SplitInputStream(bytes("41e282ac42"), null);
        char[] dst = new char[3];
        try {
            int first = utf8.readChars(dst, 0, 2, in, null, buf);
            int second = utf8.readChars(dst, first, 3 - first, in, null, buf);
            c.equal("004120ac0042", hex(dst), "a sequence split between two calls (" + first + ", " + second + ")");
        } catch (IOException e) {
            c.fail("a split sequence raised " + e);
        }
    }

    /**
     * 10 000 short random texts (every UTF-8 form, lone surrogates and
     * chars above U+00FF included): the stream forms, written and read in
     * random pieces, agree with the array forms, for UTF-8 and Latin-1.
     */
    private static void formsAgree(Checks c) {
        CharConv[] convs = {converter("UTF-8"), converter("ISO-8859-1")};
        Random random = new Random(77);
        int[] failures = new int[2];
        for (int t = 0; t < 10000; t++) {
            char[] text = new char[random.nextInt(17)];
            for (int i = 0; i < text.length; i++) {
                int kind = random.nextInt(5);
                text[i] = (char) (kind == 0 ? random.nextInt(0x80) : kind == 1 ? random.nextInt(0x800)
                        : kind == 2 ? 0xD800 + random.nextInt(0x800) : random.nextInt(0x10000));
            }
            for (int k = 0; k < convs.length; k++) {
                CharConv conv = convs[k];
                byte[] bytes = conv.charsToBytes(text, 0, text.length, false);
                String written = streamWrite(conv, text, random);
                String read = streamRead(conv, bytes, random);
                String decoded = hex(conv.bytesToChars(bytes, 0, bytes.length));
                if (!written.equals(hex(bytes)) || !read.equals(decoded)) {
                    if (failures[k]++ < 3) {
                        c.fail(conv.getClass().getName() + " text " + hex(text) + ": written " + written + " for "
                                + hex(bytes) + ", read " + read + " for " + decoded);
                    }
                }
            }
        }
        c.equal(0, failures[0], "UTF-8 stream and array forms disagree on random texts");
        c.equal(0, failures[1], "Latin-1 stream and array forms disagree on random texts");
    }

    /** Bad ranges raise ArrayIndexOutOfBoundsException, large offsets included. */
    private static void ranges(Checks c) {
        final String[] names = {"UTF-8", "ISO-8859-1", "ISO-8859-2", "Big5"};
        final int[][] bad = {{-1, 0}, {0, -1}, {1, 4}, {5, 0}, {Integer.MAX_VALUE, 2}, {2, Integer.MAX_VALUE}};
        for (int n = 0; n < names.length; n++) {
            final CharConv conv = converter(names[n]);
            for (int i = 0; i < bad.length; i++) {
                final int off = bad[i][0];
                final int len = bad[i][1];
                String what = names[n] + " range " + off + ", " + len;
                c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        conv.bytesToChars(new byte[4], off, len);
                    }
                }, "bytesToChars " + what);
                c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        conv.charsToBytes(new char[4], off, len, false);
                    }
                }, "charsToBytes " + what);
                c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() throws Throwable {
                        conv.readChars(new char[4], off, len, new ByteArrayInputStream(new byte[8]), null,
                                new byte[512]);
                    }
                }, "readChars " + what);
                c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() throws Throwable {
                        conv.writeChars(new char[4], off, len, new ByteArrayOutputStream(), null, new byte[512]);
                    }
                }, "writeChars " + what);
            }
            c.equal(0, conv.bytesToChars(new byte[4], 4, 0).length, names[n] + " empty range at the end");
        }
    }

    /** String's encoding-named forms over every supported name and alias. */
    private static void strings(Checks c) {
        String text = "a\u00E9\u20AC\uD83D\uDE00";
        try {
            byte[] u = text.getBytes("UTF-8");
            c.equal("61c3a9e282acf09f9880", hex(u), "getBytes(\"UTF-8\")");
            c.equal(text, new String(u, "utf8"), "new String(bytes, \"utf8\")");
            c.equal("\u00E9\u20AC", new String(u, 1, 5, "Utf_8"), "new String(bytes, 1, 5, \"Utf_8\")");
            c.equal("a\uFFFDb", new String(new byte[] {0x61, (byte) 0xFF, 0x62}, "UTF-8"), "61 ff 62 as a String");
            String[] latin = {"ISO-8859-1", "iso8859_1", "ISO8859-1", "US-ASCII", "us_ascii", "usascii"};
            for (int i = 0; i < latin.length; i++) {
                c.equal("61e93f3f3f", hex(text.getBytes(latin[i])), "getBytes(\"" + latin[i] + "\")");
                c.equal("a\u00E9\u00FF", new String(new byte[] {0x61, (byte) 0xE9, (byte) 0xFF}, latin[i]),
                        "new String(bytes, \"" + latin[i] + "\")");
            }
            c.equal("61e93f3f3f", hex(text.getBytes()), "getBytes() in the default encoding");
            c.equal("a\u00E9", new String(new byte[] {0x61, (byte) 0xE9}), "new String(bytes) in the default encoding");
        } catch (UnsupportedEncodingException e) {
            c.fail("a supported name raised " + e);
        }
        String[] tables = {"Big5", "BIG-5", "GB2312", "gb_2312", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",
            "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11",
            "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "iso8859_15"};
        for (int i = 0; i < tables.length; i++) {
            try {
                new String(new byte[0], tables[i]);
                c.check("".getBytes(tables[i]).length == 0, "getBytes(\"" + tables[i] + "\") of the empty string");
            } catch (UnsupportedEncodingException e) {
                c.fail(tables[i] + " raised " + e);
            }
        }
        String message = null;
        try {
            "x".getBytes("KOI8-R");
        } catch (UnsupportedEncodingException e) {
            message = e.getMessage();
        }
        c.check(message != null && message.endsWith("/KOI8R"), "getBytes(\"KOI8-R\") message ends /KOI8R: " + message);
        message = null;
        try {
            new String(new byte[1], "KOI8-R");
        } catch (UnsupportedEncodingException e) {
            message = e.getMessage();
        }
        c.check(message != null && message.endsWith("/KOI8R"), "new String(bytes, \"KOI8-R\") message ends /KOI8R");
    }
}
