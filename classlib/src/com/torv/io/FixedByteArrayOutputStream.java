package com.torv.io;

import java.io.IOException;
import java.io.OutputStream;

/**
 * Writes into a byte array whose capacity never changes. A write that does
 * not fit raises ArrayIndexOutOfBoundsException and stores nothing.
 */
public class FixedByteArrayOutputStream extends SeekableOutputStream {
    /** The write position, which is also the size. */
    int count;
    byte[] buf;

    public FixedByteArrayOutputStream(int capacity) {
        buf = new byte[capacity];
    }

    public void write(int b) {
        room(1);
        buf[count++] = (byte) b;
    }

    public void write(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
        room(len);
        System.arraycopy(b, off, buf, count, len);
        count += len;
    }

    public int size() {
        return count;
    }

    public int position() {
        return count;
    }

    /** Moves the write position, which must lie in 0 .. capacity. */
    public void seek(int position) {
        if (position < 0 || position > buf.length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        count = position;
    }

    public void writeShort(int v, boolean bigEndian) {
        room(2);
        putShort(buf, count, v, bigEndian);
        count += 2;
    }

    public void writeInt(int v, boolean bigEndian) {
        room(4);
        putInt(buf, count, v, bigEndian);
        count += 4;
    }

    public void writeInts(int[] src, int off, int count, boolean bigEndian) {
        if (off < 0 || count < 0 || off > src.length - count || count > (buf.length - this.count) / 4) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < count; i++) {
            putInt(buf, this.count, src[off + i], bigEndian);
            this.count += 4;
        }
    }

    public final void writeIntLE(int v) {
        writeInt(v, false);
    }

    /** Writes the bytes so far to out; with reset the stream is empty again. */
    public void writeTo(OutputStream out, boolean reset) throws IOException {
        out.write(buf, 0, count);
        if (reset) {
            count = 0;
        }
    }

    /** "Data:\n", then each byte as "0x" and its hexadecimal, ", " between and ";\n" after the last. */
    public String toString() {
        StringBuffer text = new StringBuffer("Data:\n");
        for (int i = 0; i < count; i++) {
            text.append("0x").append(Integer.toHexString(buf[i])).append(i < count - 1 ? ", " : ";\n");
        }
        return text.toString();
    }

    private void room(int n) {
        if (count < 0 || n > buf.length - count) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }
}
