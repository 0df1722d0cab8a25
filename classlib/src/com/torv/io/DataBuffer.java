package com.torv.io;

import java.io.DataOutput;
import java.io.IOException;
import java.io.UTFDataFormatException;

/** The modified UTF-8 writer that every data output of the runtime shares. */
public abstract class DataBuffer {
    /** The most encoded bytes a 16-bit length can count. */
    private static final int MAX_UTF_LENGTH = 65535;

    /**
     * Writes the length of str's modified UTF-8 form (big-endian, 16 bits)
     * and that form to out with one write(byte[]), and returns the number of
     * bytes written. U+0001 to U+007F take one byte, U+0000 and U+0080 to
     * U+07FF two, the rest three. UTFDataFormatException, with nothing
     * written, when the form is longer than 65 535 bytes.
     */
    public static int writeUTF(String str, DataOutput out) throws IOException {
        // The chars are read in place: a copy would double the memory a long string needs.
        int count = str.length();
        int length = 0;
        for (int i = 0; i < count; i++) {
            length += encodedLength(str.charAt(i));
            // Stopping here keeps the sum far from overflow.
            if (length > MAX_UTF_LENGTH) {
                throw new UTFDataFormatException();
            }
        }
        byte[] bytes = new byte[length + 2];
        bytes[0] = (byte) (length >>> 8);
        bytes[1] = (byte) length;
        int at = 2;
        for (int i = 0; i < count; i++) {
            char c = str.charAt(i);
            if (c >= 0x0001 && c <= 0x007F) {
                bytes[at++] = (byte) c;
            } else if (c <= 0x07FF) {
                bytes[at++] = (byte) (0xC0 | c >> 6);
                bytes[at++] = (byte) (0x80 | (c & 0x3F));
            } else {
                bytes[at++] = (byte) (0xE0 | c >> 12);
                bytes[at++] = (byte) (0x80 | (c >> 6 & 0x3F));
                bytes[at++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        out.write(bytes);
        return length + 2;
    }

    private static int encodedLength(char c) {
        if (c >= 0x0001 && c <= 0x007F) {
            return 1;
        }
        return c <= 0x07FF ? 2 : 3;
    }
}
