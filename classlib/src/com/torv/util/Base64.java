package com.torv.util;

import java.io.IOException;

/**
 * Single-line Base64 of the standard alphabet, as HTTP Basic credentials
 * carry it: no line breaks, '=' only as the padding of the last group.
 */
public final class Base64 {
    private static final char[] ALPHABET;
    /** Value of each char below 128, -1 for chars outside the alphabet. */
    private static final int[] VALUES;

    static {
        ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/".toCharArray();
        VALUES = new int[128];
        for (int i = 0; i < VALUES.length; i++) {
            VALUES[i] = -1;
        }
        for (int i = 0; i < ALPHABET.length; i++) {
            VALUES[ALPHABET[i]] = i;
        }
    }

    /** The 4 x ((len + 2) / 3) chars of data[off..off+len). */
    public static String encode(byte[] data, int off, int len) {
        if (off < 0 || len < 0 || len > data.length - off) {
            throw new ArrayIndexOutOfBoundsException();
        }
        char[] out = new char[(len / 3 + (len % 3 == 0 ? 0 : 1)) * 4];
        int end = off + len;
        int o = 0;
        int i = off;
        for (; end - i >= 3; i += 3) {
            int bits = (data[i] & 0xFF) << 16 | (data[i + 1] & 0xFF) << 8 | (data[i + 2] & 0xFF);
            out[o++] = ALPHABET[bits >>> 18];
            out[o++] = ALPHABET[(bits >>> 12) & 0x3F];
            out[o++] = ALPHABET[(bits >>> 6) & 0x3F];
            out[o++] = ALPHABET[bits & 0x3F];
        }
        if (end - i == 2) {
            int bits = (data[i] & 0xFF) << 16 | (data[i + 1] & 0xFF) << 8;
            out[o++] = ALPHABET[bits >>> 18];
            out[o++] = ALPHABET[(bits >>> 12) & 0x3F];
            out[o++] = ALPHABET[(bits >>> 6) & 0x3F];
            out[o] = '=';
        } else if (end - i == 1) {
            int bits = (data[i] & 0xFF) << 16;
            out[o++] = ALPHABET[bits >>> 18];
            out[o++] = ALPHABET[(bits >>> 12) & 0x3F];
            out[o++] = '=';
            out[o] = '=';
        }
        return new String(out);
    }

    /**
     * The bytes of s, whose length must be a multiple of 4. '=' may stand
     * only as the fourth char, or the third and fourth, of the last group;
     * any other char outside the alphabet is refused, whatever its low bits.
     */
    public static byte[] decode(String s) throws IOException {
        int length = s.length();
        if (length % 4 != 0) {
            throw new IOException("Base64 string length is not multiple of 4");
        }
        if (length == 0) {
            return new byte[0];
        }
        int size = length / 4 * 3;
        if (s.charAt(length - 1) == '=') {
            size--;
            if (s.charAt(length - 2) == '=') {
                size--;
            }
        }
        byte[] out = new byte[size];
        int o = 0;
        int lastGroup = length - 4;
        for (int i = 0; i < length; i += 4) {
            int a = valueOf(s.charAt(i));
            int b = valueOf(s.charAt(i + 1));
            char third = s.charAt(i + 2);
            char fourth = s.charAt(i + 3);
            int bits = a << 18 | b << 12;
            if (i == lastGroup && fourth == '=') {
                if (third == '=') {
                    out[o++] = (byte) (bits >> 16);
                } else {
                    bits |= valueOf(third) << 6;
                    out[o++] = (byte) (bits >> 16);
                    out[o++] = (byte) (bits >> 8);
                }
            } else {
                bits |= valueOf(third) << 6 | valueOf(fourth);
                out[o++] = (byte) (bits >> 16);
                out[o++] = (byte) (bits >> 8);
                out[o++] = (byte) bits;
            }
        }
        return out;
    }

    private static int valueOf(char ch) throws IOException {
        int value = ch < 128 ? VALUES[ch] : -1;
        if (value < 0) {
            throw new IOException("Invalid character in Base64 string");
        }
        return value;
    }

    private Base64() {
    }
}
