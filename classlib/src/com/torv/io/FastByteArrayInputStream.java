package com.torv.io;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/**
 * A seekable stream over a window [start, end) of a byte array. Positions,
 * the length and seeking count from the window's start. The value readers
 * take their bytes straight from the array.
 */
public class FastByteArrayInputStream extends SeekableInputStream {
    int start;
    int end;
    /** The index in buf of the next byte. */
    int pos;
    byte[] buf;

    /** The whole array. */
    public FastByteArrayInputStream(byte[] array) {
        this(array, 0, array.length);
    }

    /** A new zeroed array of size bytes. */
    public FastByteArrayInputStream(int size) {
        this(new byte[size]);
    }

    /** A new array of size bytes read from source. */
    public FastByteArrayInputStream(InputStream source, int size) throws IOException {
        this(size);
        readFrom(source, size);
    }

    /** The window of length bytes from offset, which must lie inside the array. */
    public FastByteArrayInputStream(byte[] array, int offset, int length) {
        if (offset < 0 || length < 0 || offset > array.length - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        buf = array;
        start = offset;
        end = offset + length;
        pos = offset;
    }

    public int read() {
        return pos < end ? buf[pos++] & 0xFF : -1;
    }

    public int read(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (len == 0) {
            return 0;
        }
        int left = end - pos;
        if (left <= 0) {
            return -1;
        }
        int n = len < left ? len : left;
        System.arraycopy(buf, pos, b, off, n);
        pos += n;
        return n;
    }

    public long skip(long n) {
        if (n <= 0) {
            return 0;
        }
        int left = end - pos;
        int moved = n < left ? (int) n : left;
        pos += moved;
        return moved;
    }

    public int available() {
        return end - pos;
    }

    public int length() {
        return end - start;
    }

    public void seek(int position) {
        if (position < 0 || position > end - start) {
            throw new ArrayIndexOutOfBoundsException();
        }
        pos = start + position;
    }

    public int readUnsignedShort(boolean bigEndian) throws IOException {
        if (end - pos < 2) {
            throw new EOFException();
        }
        int a = buf[pos] & 0xFF;
        int b = buf[pos + 1] & 0xFF;
        pos += 2;
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    }

    public int readInt(boolean bigEndian) throws IOException {
        if (end - pos < 4) {
            throw new EOFException();
        }
        int v = combineInt(buf, pos, bigEndian);
        pos += 4;
        return v;
    }

    /** Exactly count ints, or ArrayIndexOutOfBoundsException with nothing read. */
    public int readInts(int[] dst, int off, int count, boolean bigEndian) {
        if (off < 0 || count < 0 || off > dst.length - count || count > (end - pos) / 4) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < count; i++) {
            dst[off + i] = combineInt(buf, pos, bigEndian);
            pos += 4;
        }
        return count;
    }

    public boolean canSeek() {
        return true;
    }

    public int position() {
        return pos - start;
    }

    public synchronized void mark(int readlimit) {
        markPosition = pos - start;
    }

    public synchronized void reset() {
        pos = start + markPosition;
    }

    /**
     * Fills the first len bytes of the window from source, from the window's
     * start, which becomes the position.
     */
    public void readFrom(InputStream source, int len) throws IOException {
        pos = start;
        if (len < 0 || len > end - start) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int done = 0;
        while (done < len) {
            int n = source.read(buf, start + done, len - done);
            if (n <= 0) {
                throw new EOFException();
            }
            done += n;
        }
    }

    public String toString() {
        return "FastByteArrayInputStream " + (end - start);
    }
}
