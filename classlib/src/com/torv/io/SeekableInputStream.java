package com.torv.io;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/**
 * A byte source that may know its length and position and may seek, with
 * readers of 16- and 32-bit values in either byte order. The archive,
 * class-file and compiled-image readers stand on it. This base knows
 * nothing of either (length and position -1, no seeking); subclasses that
 * can seek say so through canSeek and position, which also makes mark and
 * reset work. Subclasses supply the bulk read; the single-byte read and the
 * value readers go through it.
 */
public abstract class SeekableInputStream extends InputStream {
    /** The position mark saved, as position() counts. */
    int markPosition;
    /** Room for the bytes of one value. */
    private final byte[] scratch = new byte[8];

    protected SeekableInputStream() {
    }

    /** The next byte, 0 to 255, or -1 when the bulk read gives nothing. */
    public int read() throws IOException {
        if (read(scratch, 0, 1) <= 0) {
            return -1;
        }
        return scratch[0] & 0xFF;
    }

    public abstract int read(byte[] b, int off, int len) throws IOException;

    /** The number of bytes, -1 when unknown. */
    public int length() {
        return -1;
    }

    /** Moves to a position counted from the start; this base cannot. */
    public void seek(int position) throws IOException {
        throw new IOException();
    }

    /** Two bytes as 0 to 65535; EOFException when fewer remain. */
    public int readUnsignedShort(boolean bigEndian) throws IOException {
        readFully(scratch, 0, 2);
        int a = scratch[0] & 0xFF;
        int b = scratch[1] & 0xFF;
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    }

    /** Four bytes as an int; EOFException when fewer remain. */
    public int readInt(boolean bigEndian) throws IOException {
        readFully(scratch, 0, 4);
        return combineInt(scratch, 0, bigEndian);
    }

    /** A stream over a copy of length bytes from position. */
    public SeekableInputStream subStream(int position, int length) throws IOException {
        int[] holder = new int[1];
        byte[] data = readBytesAt(position, length, holder);
        return new FastByteArrayInputStream(data, holder[0], length);
    }

    /**
     * Reads up to count ints into dst from off; the end of the stream ends
     * the loop. The number of ints stored.
     */
    public int readInts(int[] dst, int off, int count, boolean bigEndian) throws IOException {
        int i = 0;
        try {
            for (; i < count; i++) {
                dst[off + i] = readInt(bigEndian);
            }
        } catch (EOFException e) {
            // The ints read so far are the answer.
        }
        return i;
    }

    public int readUnsignedShortLE() throws IOException {
        return readUnsignedShort(false);
    }

    public int readIntLE() throws IOException {
        return readInt(false);
    }

    public int readIntBE() throws IOException {
        return readInt(true);
    }

    public boolean canSeek() {
        return false;
    }

    /** The position counted from the start, -1 when unknown. */
    public int position() {
        return -1;
    }

    public synchronized void mark(int readlimit) {
        markPosition = position();
    }

    public synchronized void reset() throws IOException {
        seek(markPosition);
    }

    public boolean markSupported() {
        return position() != -1 && canSeek();
    }

    /** Reads exactly len bytes; EOFException when the stream ends first. */
    public final void readFully(byte[] b, int off, int len) throws IOException {
        while (len > 0) {
            int n = read(b, off, len);
            if (n <= 0) {
                throw new EOFException();
            }
            off += n;
            len -= n;
        }
    }

    /** Skips exactly n bytes; EOFException when fewer could be skipped. */
    public final void skipFully(int n) throws IOException {
        if (skip(n) != n) {
            throw new EOFException();
        }
    }

    /**
     * The length bytes at position in a new array; the range's offset in it
     * (0) goes into holder[0].
     */
    public final byte[] readBytesAt(int position, int length, int[] holder) throws IOException {
        byte[] data = new byte[length];
        seek(position);
        readFully(data, 0, length);
        holder[0] = 0;
        return data;
    }

    static int combineInt(byte[] b, int at, boolean bigEndian) {
        int b0 = b[at] & 0xFF;
        int b1 = b[at + 1] & 0xFF;
        int b2 = b[at + 2] & 0xFF;
        int b3 = b[at + 3] & 0xFF;
        if (bigEndian) {
            return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
        }
        return (b3 << 24) | (b2 << 16) | (b1 << 8) | b0;
    }
}
