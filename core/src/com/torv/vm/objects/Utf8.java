package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.natives.NativeServices;

/**
 * Modified UTF-8 text in native memory (C strings of natives, symbol data)
 * read into Java characters. Nothing is validated:
 *
 * <pre>
 * lead 0x00-0x7F   one byte: the character
 * lead 0x80-0xDF   two bytes: (lead &amp; 0x1F) &lt;&lt; 6 | (b1 &amp; 0x3F)
 * lead 0xE0-0xFF   three bytes: (lead &amp; 0x0F) &lt;&lt; 12 | (b1 &amp; 0x3F) &lt;&lt; 6 | (b2 &amp; 0x3F)
 * </pre>
 *
 * Text is either NUL-terminated (limit negative) or exactly limit bytes long,
 * in which case a NUL byte is the character U+0000. A sequence cut off by the
 * end of the text, the terminating NUL included, is dropped: nothing is ever
 * read past the end.
 */
public final class Utf8 {
    /** No limit: the text ends at its NUL. */
    public static final int TERMINATED = -1;

    /** Characters of a NUL-terminated text. */
    public static int length(int utf) {
        return count(utf, TERMINATED);
    }

    /** Decodes a NUL-terminated text into dest from index 0, at most dest.length characters; returns the count. */
    public static int decode(int utf, char[] dest) {
        return decode(utf, TERMINATED, false, dest);
    }

    /**
     * A new String of a NUL-terminated text; null for a null pointer. Length 0
     * means the text's own length; otherwise the String has exactly length
     * characters, the text's first ones and NULs after them.
     */
    public static String newString(int utf, int length) {
        if (utf == 0) {
            return null;
        }
        char[] chars = new char[length == 0 ? length(utf) : length];
        decode(utf, chars);
        return NativeServices.stringOver(chars, chars.length, false);
    }

    /** One newString per entry of an array of count text addresses (the command-line arguments). */
    public static String[] newStringArray(int count, int array) {
        String[] strings = new String[count];
        for (int i = 0; i < count; i++) {
            strings[i] = newString(Memory.loadWord(array + 4 * i), 0);
        }
        return strings;
    }

    /** Characters of a text. */
    public static int count(int utf, int limit) {
        int n = 0;
        for (int i = 0;; n++) {
            int width = widthAt(utf, i, limit);
            if (width == 0) {
                return n;
            }
            i += width;
        }
    }

    /**
     * Decodes a text into dest from index 0, at most dest.length characters,
     * with '/' read as '.' when slashToDot is set; returns the count.
     */
    public static int decode(int utf, int limit, boolean slashToDot, char[] dest) {
        int n = 0;
        for (int i = 0; n < dest.length; n++) {
            int width = widthAt(utf, i, limit);
            if (width == 0) {
                break;
            }
            char c = charAt(utf + i, width);
            dest[n] = slashToDot && c == '/' ? '.' : c;
            i += width;
        }
        return n;
    }

    /** Bytes of the character at byte index i: 1 to 3, or 0 where the text ends. */
    private static int widthAt(int utf, int i, int limit) {
        if (limit >= 0 && i >= limit) {
            return 0;
        }
        int lead = Memory.loadUnsignedByte(utf + i);
        int width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        if (limit >= 0) {
            return limit - i < width ? 0 : width;
        }
        if (lead == 0) {
            return 0;
        }
        for (int k = 1; k < width; k++) {
            if (Memory.loadUnsignedByte(utf + i + k) == 0) {
                return 0;
            }
        }
        return width;
    }

    private static char charAt(int at, int width) {
        int lead = Memory.loadUnsignedByte(at);
        if (width == 1) {
            return (char) lead;
        }
        int second = Memory.loadUnsignedByte(at + 1) & 0x3F;
        if (width == 2) {
            return (char) ((lead & 0x1F) << 6 | second);
        }
        return (char) ((lead & 0x0F) << 12 | second << 6 | (Memory.loadUnsignedByte(at + 2) & 0x3F));
    }

    private Utf8() {
    }
}
