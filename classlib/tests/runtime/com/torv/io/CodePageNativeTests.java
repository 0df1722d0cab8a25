package com.torv.io;

import com.torv.test.Checks;

/**
 * The table converters' two natives called from Java: decoding and encoding
 * through each kind of code page, the output offsets and ends, unknown
 * keys, and the ranges and arrays they refuse. Runs inside the runtime.
 */
public final class CodePageNativeTests {
    private static final int GB2312 = 20936;
    private static final int BIG5 = 950;
    private static final int[] SINGLE_BYTE = {28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605, 28606,
        865, 874, 1257, 38598};

    public static int run() {
        Checks c = new Checks("code page natives");
        decoding(c);
        encoding(c);
        roundTrip(c);
        refusals(c);
        return c.finish();
    }

    private static byte[] bytes(int[] values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            b[i] = (byte) values[i];
        }
        return b;
    }

    private static String decoded(int key, int[] values) {
        byte[] src = bytes(values);
        char[] dst = new char[src.length];
        int[] consumed = {-1};
        int n = CharConvTable.nativeDecode(key, src, 0, src.length, dst, 0, consumed);
        return n < 0 ? "unknown" : new String(dst, 0, n) + "/" + consumed[0];
    }

    private static void decoding(Checks c) {
        c.equal("\u554A/2", decoded(GB2312, new int[] {0xB0, 0xA1}), "GB2312 B0 A1");
        c.equal("a/1", decoded(GB2312, new int[] {'a', 0xB0}), "a GB2312 lead left at the end");
        c.equal("\u4E00/2", decoded(BIG5, new int[] {0xA4, 0x40}), "Big5 A4 40");
        c.equal("\uFFFD /2", decoded(BIG5, new int[] {0xA4, ' '}), "a Big5 lead before no trail");
        c.equal("\u2116/1", decoded(28595, new int[] {0xF0}), "ISO-8859-5 F0");
        c.equal("\u0104/1", decoded(865, new int[] {0xA1}), "ISO-8859-10 A1");
        int wrong = 0;
        for (int i = 0; i < SINGLE_BYTE.length; i++) {
            if (!decoded(SINGLE_BYTE[i], new int[] {0x85}).equals("\uFFFD/1")) {
                wrong++;
            }
        }
        c.equal(0, wrong, "single-byte sets that do not decode 0x85 as U+FFFD");
        c.equal("unknown", decoded(28591, new int[] {'a'}), "an unknown key");

        // From an offset into the chars, never past their end.
        byte[] src = bytes(new int[] {'x', 0xB0, 0xA1, 'b', 'c'});
        char[] dst = {'-', '-', '-'};
        int[] consumed = {-1};
        c.equal(2, CharConvTable.nativeDecode(GB2312, src, 1, 4, dst, 1, consumed), "chars to the end of dst");
        c.equal("-\u554Ab", new String(dst), "the chars from the offset");
        c.equal(3, consumed[0], "the bytes of those chars");
        c.equal(0, CharConvTable.nativeDecode(GB2312, src, 0, 5, dst, 3, consumed), "no room at the end");
        c.equal(0, consumed[0], "nothing consumed without room");
    }

    private static String encoded(int key, String text, int room) {
        byte[] dst = new byte[room + 1];
        char[] src = text.toCharArray();
        int n = CharConvTable.nativeEncode(key, src, 0, src.length, dst, 1);
        if (n < 0) {
            return "unknown";
        }
        StringBuffer hex = new StringBuffer();
        for (int i = 1; i <= n; i++) {
            hex.append(Integer.toHexString(dst[i] & 0xFF)).append(' ');
        }
        return hex.toString().trim();
    }

    private static void encoding(Checks c) {
        c.equal("a4 40", encoded(BIG5, "\u4E00", 4), "Big5 U+4E00");
        c.equal("3f 61", encoded(BIG5, "\u2593a", 4), "Big5 U+2593");
        c.equal("b0 a1 3f", encoded(GB2312, "\u554A\uE000", 4), "GB2312 U+554A and an unmapped char");
        c.equal("61", encoded(GB2312, "a\u554A", 2), "a char whose two bytes do not fit");
        c.equal("f0 fd 3f", encoded(28595, "\u2116\u00A7\u00A4", 3), "ISO-8859-5");
        c.equal("db df 3f", encoded(874, "\u0E3B\u0E3F\u0E5C", 3), "ISO-8859-11's extra encoding");
        c.equal("e0", encoded(28598, "\u05D0\u05D1", 1), "single bytes up to the room");
        c.equal("unknown", encoded(65001, "a", 2), "an unknown key");
    }

    // Every GB2312 and Big5 pair of a run of rows decodes and encodes back.
    private static void roundTrip(Checks c) {
        int[] keys = {GB2312, BIG5};
        for (int k = 0; k < keys.length; k++) {
            byte[] src = new byte[2 * 94 * 4];
            int n = 0;
            for (int lead = 0xB0; lead < 0xB4; lead++) {
                for (int trail = 0xA1; trail <= 0xFE; trail++) {
                    src[n++] = (byte) lead;
                    src[n++] = (byte) trail;
                }
            }
            char[] chars = new char[n];
            int[] consumed = new int[1];
            int count = CharConvTable.nativeDecode(keys[k], src, 0, n, chars, 0, consumed);
            c.equal(n / 2, count, "chars of rows B0-B3, key " + keys[k]);
            byte[] back = new byte[n];
            c.equal(n, CharConvTable.nativeEncode(keys[k], chars, 0, count, back, 0), "bytes back, key " + keys[k]);
            boolean same = true;
            for (int i = 0; i < n; i++) {
                same &= back[i] == src[i];
            }
            c.check(same, "the same bytes back, key " + keys[k]);
        }
    }

    private static void refusals(Checks c) {
        final byte[] four = new byte[4];
        final char[] chars = new char[4];
        final int[] one = new int[1];
        int[][] ranges = {{-1, 1}, {0, -1}, {1, 4}, {5, 0}, {1, 0x7FFFFFFF}, {0x7FFFFFFF, 1}};
        for (int i = 0; i < ranges.length; i++) {
            final int off = ranges[i][0];
            final int len = ranges[i][1];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvTable.nativeDecode(BIG5, four, off, len, chars, 0, one);
                }
            }, "decoding " + off + ", " + len);
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvTable.nativeEncode(BIG5, chars, off, len, four, 0);
                }
            }, "encoding " + off + ", " + len);
        }
        final int[] outputs = {-1, 5, 0x80000000};
        for (int i = 0; i < outputs.length; i++) {
            final int at = outputs[i];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvTable.nativeDecode(BIG5, four, 0, 1, chars, at, one);
                }
            }, "decoding to " + at);
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    CharConvTable.nativeEncode(BIG5, chars, 0, 1, four, at);
                }
            }, "encoding to " + at);
        }
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                CharConvTable.nativeDecode(BIG5, four, 0, 1, chars, 0, new int[0]);
            }
        }, "no room for the bytes consumed");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                CharConvTable.nativeDecode(BIG5, null, 0, 0, chars, 0, one);
            }
        }, "decoding null");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                CharConvTable.nativeDecode(BIG5, four, 0, 0, chars, 0, null);
            }
        }, "decoding without a count");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                CharConvTable.nativeEncode(BIG5, chars, 0, 0, null, 0);
            }
        }, "encoding into null");
    }
}
