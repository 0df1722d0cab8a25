package com.torv.vm;

/**
 * Modified UTF-8 as native code and the image's symbol data hold it, read
 * up to a NUL byte: a lead byte 0x00-0x7F is one character, 0xE0-0xFF
 * starts three bytes and 0x80-0xDF two; continuation bytes are taken as they
 * come.
 */
public final class Utf8 {
    /** Number of characters before the NUL. */
    public static int length(int p) {
        int n = 0;
        while (Memory.loadUnsignedByte(p) != 0) {
            p = next(p);
            n++;
        }
        return n;
    }

    /** The character at p. */
    public static char charAt(int p) {
        int lead = Memory.loadUnsignedByte(p);
        if (lead < 0x80) {
            return (char) lead;
        }
        if (lead >= 0xE0) {
            return (char) ((lead & 0x0F) << 12 | (Memory.loadUnsignedByte(p + 1) & 0x3F) << 6
                    | (Memory.loadUnsignedByte(p + 2) & 0x3F));
        }
        return (char) ((lead & 0x1F) << 6 | (Memory.loadUnsignedByte(p + 1) & 0x3F));
    }

    /** The character after the one at p. */
    public static int next(int p) {
        int lead = Memory.loadUnsignedByte(p);
        return p + (lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2);
    }

    /** Decodes into chars from index 0; answers the count. */
    public static int decode(int p, char[] chars) {
        int n = 0;
        while (Memory.loadUnsignedByte(p) != 0 && n < chars.length) {
            chars[n++] = charAt(p);
            p = next(p);
        }
        return n;
    }

    /** A new String of the NUL-terminated string at p (length 0: count it); null for a null pointer. */
    public static String newString(int p, int length) {
        if (p == 0) {
            return null;
        }
        char[] chars = new char[length > 0 ? length : length(p)];
        int n = decode(p, chars);
        return new String(chars, 0, n);
    }

    /** One String per entry of an array of count NUL-terminated strings. */
    public static String[] newStringArray(int count, int array) {
        String[] strings = new String[count];
        for (int i = 0; i < count; i++) {
            strings[i] = newString(Memory.loadWord(array + 4 * i), 0);
        }
        return strings;
    }

    private Utf8() {
    }
}
