package com.torv.util;

import com.torv.test.Checks;
import java.io.IOException;

/**
 * Base64 and WrappedBase64: the JDK's texts of a seeded sample of arrays
 * (Base64Vectors, made at build time), each text decoded back, the line
 * layout at the group boundaries, and every refusal of the decoders with
 * its message.
 */
final class Base64Tests {
    private static final String PLAIN_CHARS = "Invalid character in Base64 string";
    private static final String WRAPPED_PADDING = "Invalid Base64 encoding: invalid padding";

    // Base64.decode refusals: the text, and whether it is refused for its length
    private static final String[] PLAIN_REFUSED = {
        "QUJDR", "QUI", "\u00c1AAA", "QU\u00c2D", "QQ==QUJD", "QQ=A", "Q=AA", "A===", "====", "QU*D", "QUJD\u0080AAA",
        "QUJ\n"};
    private static final boolean[] PLAIN_FOR_LENGTH = {
        true, true, false, false, false, false, false, false, false, false, false, false};

    // WrappedBase64.decode refusals and their messages
    private static final String[] WRAPPED_REFUSED = {
        "QQ==QUJD", "QQ== Q", "QQ==\r\n====", "Q=JD", "Q===", "====", "=QUJ", "QUJ", "QU J\r\n", "QUJDQQ=",
        "QU*D", "QU\u0100D", "QU\u00c1D", "QUJD-"};
    private static final String[] WRAPPED_MESSAGES = {
        WRAPPED_PADDING, WRAPPED_PADDING, WRAPPED_PADDING, WRAPPED_PADDING, WRAPPED_PADDING, WRAPPED_PADDING,
        WRAPPED_PADDING, "Invalid Base64 encoding: unexpected EOF", "Invalid Base64 encoding: unexpected EOF",
        "Invalid Base64 encoding: unexpected EOF", "Invalid Base64 encoding: 42", "Invalid Base64 encoding: 256",
        "Invalid Base64 encoding: 193", "Invalid Base64 encoding: 45"};

    static void run(Checks c) {
        plain(c);
        wrapped(c);
        refusals(c);
        againstTheJdk(c);
    }

    private static byte[] bytes(String ascii) {
        byte[] b = new byte[ascii.length()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) ascii.charAt(i);
        }
        return b;
    }

    private static boolean same(byte[] a, byte[] b) {
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    private static byte[] counting(int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) (i * 37 + 11);
        }
        return b;
    }

    private static void plain(Checks c) {
        c.equal("YWI=", Base64.encode(bytes("ab"), 0, 2), "encode of ab");
        c.equal("", Base64.encode(bytes("ab"), 1, 0), "encode of an empty range");
        c.equal("YQ==", Base64.encode(bytes("xab"), 1, 1), "encode of one byte at an offset");
        c.equal("QUJD/w==", Base64.encode(new byte[] {'A', 'B', 'C', (byte) 0xFF}, 0, 4), "encode of four bytes");
        final byte[] three = bytes("abc");
        int[][] ranges = {{-1, 1}, {0, 4}, {2, 2}, {1, -1}, {1, 0x7FFFFFFF}};
        for (int i = 0; i < ranges.length; i++) {
            final int off = ranges[i][0];
            final int len = ranges[i][1];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() { Base64.encode(three, off, len); } }, "encode range " + off + ", " + len);
        }
        try {
            c.check(same(bytes("ABC"), Base64.decode("QUJD")), "decode of a full group");
            c.check(same(bytes("AB"), Base64.decode("QUI=")), "decode of a group with one '='");
            c.check(same(bytes("A"), Base64.decode("QQ==")), "decode of a group with two '='");
            c.check(Base64.decode("").length == 0, "decode of the empty text");
            c.check(same(bytes("ABCA"), Base64.decode("QUJDQQ==")), "decode of two groups");
        } catch (IOException e) {
            c.fail("decode of valid text threw " + e);
        }
    }

    private static void wrapped(Checks c) {
        String one = WrappedBase64.encode(counting(54));
        c.check(one.length() == 74 && one.indexOf("\r\n") == 72, "54 bytes: one 72-char line and \\r\\n");
        String two = WrappedBase64.encode(counting(57));
        c.check(two.length() == 80 && two.indexOf("\r\n") == 72 && two.indexOf("\r\n", 74) == 78,
                "57 bytes: a 72-char line, \\r\\n, a 4-char line, \\r\\n");
        c.equal("\r\n", WrappedBase64.encode(new byte[0]), "encode of an empty array");
        c.equal("QQ==\r\n", WrappedBase64.encode(bytes("A")), "encode of one byte");
        c.equal("QUI=\r\n", WrappedBase64.encode(bytes("AB")), "encode of two bytes");
        String three = WrappedBase64.encode(counting(55));
        c.check(three.length() == 80 && three.endsWith("==\r\n"), "55 bytes: the padded group on a line of its own");
        try {
            StringBuffer spaced = new StringBuffer();
            for (int i = 0; i < two.length(); i++) {
                spaced.append(two.charAt(i));
                if (i % 5 == 0) {
                    spaced.append(i % 2 == 0 ? " " : "\t\n");
                }
            }
            c.check(same(counting(57), WrappedBase64.decode(spaced.toString())), "decode with white space inserted");
            c.check(same(bytes("A"), WrappedBase64.decode(" QQ\r\n== \r\n\t")), "white space after the padded group");
            c.check(same(bytes("AB"), WrappedBase64.decode("QUI=")), "decode without a final line break");
            c.check(WrappedBase64.decode(" \r\n").length == 0, "decode of white space alone");
            c.check(same(counting(300), WrappedBase64.decode(WrappedBase64.encode(counting(300)))),
                    "decode of a text longer than the first buffer");
        } catch (IOException e) {
            c.fail("decode of valid text threw " + e);
        }
    }

    private static void refusals(Checks c) {
        for (int i = 0; i < PLAIN_REFUSED.length; i++) {
            final String s = PLAIN_REFUSED[i];
            UtilityTests.throwsWith(c, "java.io.IOException",
                    PLAIN_FOR_LENGTH[i] ? "Base64 string length is not multiple of 4" : PLAIN_CHARS,
                    new Checks.Attempt() { public void run() throws Throwable { Base64.decode(s); } },
                    "Base64.decode case " + i);
        }
        for (int i = 0; i < WRAPPED_REFUSED.length; i++) {
            final String s = WRAPPED_REFUSED[i];
            UtilityTests.throwsWith(c, "java.io.IOException", WRAPPED_MESSAGES[i],
                    new Checks.Attempt() { public void run() throws Throwable { WrappedBase64.decode(s); } },
                    "WrappedBase64.decode case " + i);
        }
    }

    private static int hash(int h, String text) {
        for (int i = 0; i < text.length(); i++) {
            h = Base64Vectors.mix(h, text.charAt(i));
        }
        return h;
    }

    /** Both encoders give the JDK's texts of the whole sample, and both decoders give the arrays back. */
    private static void againstTheJdk(Checks c) {
        long[] state = {Base64Vectors.SEED};
        int drawn = 0;
        int undecoded = 0;
        int differing = 0;
        for (int b = 0; b < Base64Vectors.BLOCKS; b++) {
            int hb = Base64Vectors.HASH_START;
            int hm = Base64Vectors.HASH_START;
            for (int k = 0; k < Base64Vectors.PER_BLOCK; k++) {
                byte[] data = Base64Vectors.next(state);
                String plain = Base64.encode(data, 0, data.length);
                String wrapped = WrappedBase64.encode(data);
                if (drawn < Base64Vectors.BASIC_SHOWN.length) {
                    c.equal(Base64Vectors.BASIC_SHOWN[drawn], plain, "Base64 text of sample array " + drawn);
                    c.equal(Base64Vectors.MIME_SHOWN[drawn], wrapped, "WrappedBase64 text of sample array " + drawn);
                }
                drawn++;
                hb = hash(hb, plain);
                hm = hash(hm, wrapped);
                try {
                    if (!same(data, Base64.decode(plain)) || !same(data, WrappedBase64.decode(wrapped))) {
                        undecoded++;
                    }
                } catch (IOException e) {
                    undecoded++;
                }
            }
            if (hb != Base64Vectors.BASIC_HASHES[b] || hm != Base64Vectors.MIME_HASHES[b]) {
                if (differing++ < 3) {
                    c.fail("sample block " + b + " differs from the JDK's texts (basic "
                            + (hb == Base64Vectors.BASIC_HASHES[b]) + ", MIME " + (hm == Base64Vectors.MIME_HASHES[b])
                            + ")");
                }
            }
        }
        c.equal(0, differing, "sample blocks whose texts differ from the JDK's, of " + Base64Vectors.BLOCKS);
        c.equal(0, undecoded, "sample arrays not decoded back, of " + drawn);
    }

    private Base64Tests() {
    }
}
