package com.torv.io;

import java.io.InputStream;
import java.util.Random;

/**
 * Bytes handed out in pieces: one byte per read, or pieces of random
 * length (1 to the length asked for), as a network stream may deliver them.
 */
public final class SplitInputStream extends InputStream {
    private final byte[] bytes;
    private final Random random;
    private int pos;

    /** With a null random, every read delivers one byte. */
    public SplitInputStream(byte[] bytes, Random random) {
        this.bytes = bytes;
        this.random = random;
    }

    public int read() {
        return pos < bytes.length ? bytes[pos++] & 0xFF : -1;
    }

    public int read(byte[] b, int off, int len) {
        if (len == 0) {
            return 0;
        }
        if (pos == bytes.length) {
            return -1;
        }
        int n = random == null ? 1 : 1 + random.nextInt(len);
        if (n > bytes.length - pos) {
            n = bytes.length - pos;
        }
        System.arraycopy(bytes, pos, b, off, n);
        pos += n;
        return n;
    }
}
