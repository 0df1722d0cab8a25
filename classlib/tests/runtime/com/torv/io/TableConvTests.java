package com.torv.io;

import com.torv.test.Checks;
import java.io.UnsupportedEncodingException;
import java.util.Random;

/**
 * The sixteen table converters through CharConv, over the native code
 * pages: the spot values of their sets in the array and stream forms, the
 * stream forms against the array forms over random texts, and a converter
 * named by the mapping property. Part of the area "converters".
 */
final class TableConvTests {
    static final String[] NAMES = {"Big5", "GB2312", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
        "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13",
        "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
    /** Random texts per converter, each decoded and encoded both ways. */
    static final int TEXTS = 10000;

    static void run(Checks c) {
        spotValues(c);
        formsAgree(c);
        mapping(c);
    }

    private static String decoded(String name, String bytes) {
        byte[] in = CharConvTests.bytes(bytes);
        return CharConvTests.hex(CharConvTests.converter(name).bytesToChars(in, 0, in.length));
    }

    private static String encoded(String name, String chars) {
        char[] in = CharConvTests.chars(chars);
        return CharConvTests.hex(CharConvTests.converter(name).charsToBytes(in, 0, in.length, false));
    }

    private static void spotValues(Checks c) {
        String[][] decodings = {
            // set, bytes, chars
            {"ISO-8859-5", "f0", "2116"},
            {"ISO-8859-8", "af", "203e"},
            {"ISO-8859-10", "a1", "0104"},
            {"GB2312", "b0a1", "554a"},
            {"GB2312", "b0", "fffd"},
            {"GB2312", "61b0", "0061fffd"},
            {"GB2312", "b0a161", "554a0061"},
            {"Big5", "a440", "4e00"},
            {"Big5", "a4", "fffd"},
        };
        for (int i = 0; i < decodings.length; i++) {
            String[] d = decodings[i];
            c.equal(d[2], decoded(d[0], d[1]), d[0] + " bytes " + d[1] + " decoded");
            String read = CharConvTests.readAll(CharConvTests.converter(d[0]), CharConvTests.bytes(d[1]));
            c.equal(d[2], read, d[0] + " bytes " + d[1] + " read a char at a time from single bytes");
        }
        int wrong = 0;
        for (int i = 2; i < NAMES.length; i++) {
            if (!"fffd".equals(decoded(NAMES[i], "85"))) {
                c.fail(NAMES[i] + " decodes 0x85 as " + decoded(NAMES[i], "85"));
                wrong++;
            }
        }
        c.equal(0, wrong, "single-byte sets that give 0x85 a char");
        String[][] encodings = {
            {"Big5", "4e00", "a440"},
            {"Big5", "2593", "3f"},
            {"Big5", "00410e01", "413f"},
            {"GB2312", "554a", "b0a1"},
            {"ISO-8859-5", "2116", "f0"},
            {"ISO-8859-8", "203e", "af"},
            {"ISO-8859-15", "20ac00a4", "a43f"},
        };
        for (int i = 0; i < encodings.length; i++) {
            String[] e = encodings[i];
            c.equal(e[2], encoded(e[0], e[1]), e[0] + " chars " + e[1] + " encoded");
        }
        c.equal("4100", CharConvTests.hex(CharConvTests.converter("GB2312").charsToBytes(new char[] {'A'}, 0, 1, true)),
                "GB2312 A terminated");
    }

    /** Bytes that mix ASCII, the trail range of Big5 and the upper half, where the leads are. */
    private static byte[] randomBytes(Random random) {
        byte[] out = new byte[random.nextInt(21)];
        for (int i = 0; i < out.length; i++) {
            int kind = random.nextInt(4);
            out[i] = (byte) (kind == 0 ? random.nextInt(0x80) : kind == 1 ? 0x40 + random.nextInt(0x3F)
                    : 0x80 + random.nextInt(0x80));
        }
        return out;
    }

    /**
     * For each converter, TEXTS random byte strings read in random lengths
     * from random pieces give the chars of the array form, and those chars
     * with an unmapped one mixed in, written in random pieces, give the
     * bytes of the array form.
     */
    private static void formsAgree(Checks c) {
        Random random = new Random(78);
        for (int k = 0; k < NAMES.length; k++) {
            CharConv conv = CharConvTests.converter(NAMES[k]);
            int failures = 0;
            for (int t = 0; t < TEXTS; t++) {
                byte[] bytes = randomBytes(random);
                char[] chars = conv.bytesToChars(bytes, 0, bytes.length);
                String read = CharConvTests.streamRead(conv, bytes, random);
                char[] text = new char[chars.length + 1];
                int at = random.nextInt(text.length);
                System.arraycopy(chars, 0, text, 0, at);
                text[at] = (char) (0x3000 + random.nextInt(0xD000));
                System.arraycopy(chars, at, text, at + 1, chars.length - at);
                byte[] encoded = conv.charsToBytes(text, 0, text.length, false);
                String written = CharConvTests.streamWrite(conv, text, random);
                if (!read.equals(CharConvTests.hex(chars)) || !written.equals(CharConvTests.hex(encoded))) {
                    if (failures++ < 3) {
                        c.fail(NAMES[k] + " bytes " + CharConvTests.hex(bytes) + ": read " + read + " for "
                                + CharConvTests.hex(chars) + "; chars " + CharConvTests.hex(text) + ": written "
                                + written + " for " + CharConvTests.hex(encoded));
                    }
                }
            }
            c.equal(0, failures, NAMES[k] + " stream and array forms disagree on random texts");
        }
    }

    /**
     * A name the property "file.encoding.mapping." + name maps to a
     * converter class: set for LATIN2 on the command line of one run of the
     * area, absent in the others.
     */
    private static void mapping(Checks c) {
        String mapped = System.getProperty("file.encoding.mapping.LATIN2");
        CharConv latin2 = null;
        String failure = null;
        try {
            latin2 = CharConv.getConverter("latin-2");
        } catch (UnsupportedEncodingException e) {
            failure = e.getMessage();
        }
        if (mapped == null) {
            c.check(failure != null && failure.endsWith("/LATIN2"), "latin-2 without the mapping property: " + failure);
            return;
        }
        c.check(latin2 != null && latin2 == CharConvTests.converter("ISO-8859-2") && latin2 == CharConvTests.converter("Latin_2"),
                "latin-2 mapped to " + mapped + " is the ISO-8859-2 converter: " + latin2 + " " + failure);
    }

    private TableConvTests() {
    }
}
