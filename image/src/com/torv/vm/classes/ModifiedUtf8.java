package com.torv.vm.classes;

/**
 * The byte form of symbol names: Java's modified UTF-8, in which U+0000 is
 * written as the two bytes C0 80 so that no name contains a zero byte, and
 * every UTF-16 unit (surrogates included) takes one to three bytes:
 *
 * <pre>
 * U+0001..U+007F   0xxxxxxx
 * U+0000, U+0080..U+07FF   110xxxxx 10xxxxxx
 * U+0800..U+FFFF   1110xxxx 10xxxxxx 10xxxxxx
 * </pre>
 *
 * Decoding follows the UTF-8 converter's rules, so that a symbol turned back
 * into a String reads the same as the converter would read it: four-byte forms
 * give a surrogate pair, overlong forms are accepted as they decode, and the
 * text ends at the first malformed or cut-off sequence.
 */
public final class ModifiedUtf8 {
    /** Number of bytes the encoding of text takes. */
    public static int encodedLength(String text) {
        int length = 0;
        int count = text.length();
        for (int i = 0; i < count; i++) {
            char c = text.charAt(i);
            if (c != 0 && c < 0x80) {
                length += 1;
            } else if (c < 0x800) {
                length += 2;
            } else {
                length += 3;
            }
        }
        return length;
    }

    /** Writes the encoding of text into dest from index at; returns the index after it. */
    public static int encode(String text, byte[] dest, int at) {
        int count = text.length();
        for (int i = 0; i < count; i++) {
            char c = text.charAt(i);
            if (c != 0 && c < 0x80) {
                dest[at++] = (byte) c;
            } else if (c < 0x800) {
                dest[at++] = (byte) (0xC0 | (c >> 6 & 0x1F));
                dest[at++] = (byte) (0x80 | (c & 0x3F));
            } else {
                dest[at++] = (byte) (0xE0 | (c >> 12));
                dest[at++] = (byte) (0x80 | (c >> 6 & 0x3F));
                dest[at++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        return at;
    }

    /** The encoding of text in a new array of exactly its length. */
    public static byte[] toBytes(String text) {
        byte[] bytes = new byte[encodedLength(text)];
        encode(text, bytes, 0);
        return bytes;
    }

    /**
     * Decodes length bytes from offset. Every read stays inside that range: a
     * sequence that would cross its end ends the text, like a malformed one.
     */
    public static String decode(byte[] bytes, int offset, int length) {
        // Every byte yields at most one unit; a four-byte form yields two.
        char[] chars = new char[length];
        int count = 0;
        int i = offset;
        int end = offset + length;
        while (i < end) {
            int lead = bytes[i] & 0xFF;
            int size;
            int value;
            if (lead < 0x80) {
                size = 1;
                value = lead;
            } else if (lead < 0xC0) {
                break;
            } else if (lead < 0xE0) {
                size = 2;
                value = lead & 0x1F;
            } else if (lead < 0xF0) {
                size = 3;
                value = lead & 0x0F;
            } else if (lead < 0xF8) {
                size = 4;
                value = lead & 0x07;
            } else {
                break;
            }
            if (size > end - i) {
                break;
            }
            int j = 1;
            while (j < size && (bytes[i + j] & 0xC0) == 0x80) {
                value = value << 6 | (bytes[i + j] & 0x3F);
                j++;
            }
            if (j < size || value > 0x10FFFF) {
                break;
            }
            if (value >= 0x10000) {
                chars[count++] = (char) (0xD800 | (value - 0x10000) >> 10);
                chars[count++] = (char) (0xDC00 | ((value - 0x10000) & 0x3FF));
            } else {
                chars[count++] = (char) value;
            }
            i += size;
        }
        return new String(chars, 0, count);
    }

    private ModifiedUtf8() {
    }
}
