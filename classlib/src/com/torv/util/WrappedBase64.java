package com.torv.util;

import java.io.IOException;

/**
 * Base64 of the standard alphabet in lines of 72 chars, each ended by
 * "\r\n", as certificates and signatures carry it. The decoder skips
 * white space anywhere and ends at the first padded group; only white
 * space may follow that group.
 */
public final class WrappedBase64 {
    private static final char[] ALPHABET =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/".toCharArray();
    private static final int INVALID = -1;
    private static final int PAD = -2;
    private static final int SPACE = -3;
    /** Per char code below 256: its 6-bit value, or INVALID, PAD or SPACE. */
    private static final int[] CODES;
    private static final int GROUPS_PER_LINE = 18;

    static {
        CODES = new int[256];
        for (int i = 0; i < CODES.length; i++) {
            CODES[i] = INVALID;
        }
        for (int i = 0; i < ALPHABET.length; i++) {
            CODES[ALPHABET[i]] = i;
        }
        CODES['='] = PAD;
        CODES['\r'] = SPACE;
        CODES['\n'] = SPACE;
        CODES['\t'] = SPACE;
        CODES[' '] = SPACE;
    }

    /**
     * The whole array in lines of 72 chars (18 groups), every line ended
     * by "\r\n"; an empty array gives "\r\n" alone.
     */
    public static String encode(byte[] data) {
        int length = data.length;
        int groups = length / 3 + (length % 3 == 0 ? 0 : 1);
        int lines = (groups + GROUPS_PER_LINE - 1) / GROUPS_PER_LINE;
        char[] out = new char[groups * 4 + 2 * (lines == 0 ? 1 : lines)];
        int o = 0;
        int inLine = 0;
        int i = 0;
        for (; length - i >= 3; i += 3) {
            if (inLine == GROUPS_PER_LINE) {
                out[o++] = '\r';
                out[o++] = '\n';
                inLine = 0;
            }
            int bits = (data[i] & 0xFF) << 16 | (data[i + 1] & 0xFF) << 8 | (data[i + 2] & 0xFF);
            out[o++] = ALPHABET[bits >>> 18];
            out[o++] = ALPHABET[(bits >>> 12) & 0x3F];
            out[o++] = ALPHABET[(bits >>> 6) & 0x3F];
            out[o++] = ALPHABET[bits & 0x3F];
            inLine++;
        }
        if (i < length) {
            if (inLine == GROUPS_PER_LINE) {
                out[o++] = '\r';
                out[o++] = '\n';
            }
            int bits = (data[i] & 0xFF) << 16 | (length - i == 2 ? (data[i + 1] & 0xFF) << 8 : 0);
            out[o++] = ALPHABET[bits >>> 18];
            out[o++] = ALPHABET[(bits >>> 12) & 0x3F];
            out[o++] = length - i == 2 ? ALPHABET[(bits >>> 6) & 0x3F] : '=';
            out[o++] = '=';
        }
        out[o++] = '\r';
        out[o] = '\n';
        return new String(out);
    }

    /** The bytes of s, white space (CR, LF, tab, space) skipped. */
    public static byte[] decode(String s) throws IOException {
        byte[] out = new byte[32];
        int size = 0;
        int bits = 0;
        int inGroup = 0;
        int pads = 0;
        boolean ended = false;
        int length = s.length();
        for (int i = 0; i < length; i++) {
            char ch = s.charAt(i);
            int code = ch < 256 ? CODES[ch] : INVALID;
            if (code == SPACE) {
                continue;
            }
            if (code == INVALID) {
                throw new IOException("Invalid Base64 encoding: " + (int) ch);
            }
            if (ended || (code == PAD ? ++pads > 2 : pads > 0)) {
                throw new IOException("Invalid Base64 encoding: invalid padding");
            }
            bits = bits << 6 | (code == PAD ? 0 : code);
            if (++inGroup < 4) {
                continue;
            }
            if (size + 3 > out.length) {
                byte[] grown = new byte[out.length * 2];
                System.arraycopy(out, 0, grown, 0, size);
                out = grown;
            }
            out[size++] = (byte) (bits >> 16);
            if (pads < 2) {
                out[size++] = (byte) (bits >> 8);
            }
            if (pads == 0) {
                out[size++] = (byte) bits;
            }
            ended = pads > 0;
            bits = 0;
            inGroup = 0;
        }
        if (inGroup != 0) {
            throw new IOException("Invalid Base64 encoding: unexpected EOF");
        }
        byte[] result = new byte[size];
        System.arraycopy(out, 0, result, 0, size);
        return result;
    }

    private WrappedBase64() {
    }
}
