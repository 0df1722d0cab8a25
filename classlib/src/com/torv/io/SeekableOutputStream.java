package com.torv.io;

import java.io.IOException;
import java.io.OutputStream;

/**
 * A byte sink that may know its size and position and may seek or be cut
 * to a length, with writers of 16- and 32-bit values in either byte order.
 * The compiled-image writers stand on it. This base knows nothing of either
 * (size and position -1, no seeking); subclasses supply the bulk write, and
 * the single-byte write and the value writers go through it.
 */
public abstract class SeekableOutputStream extends OutputStream {
    /** Room for the bytes of one value. */
    private final byte[] scratch = new byte[8];

    protected SeekableOutputStream() {
    }

    public void write(int b) throws IOException {
        scratch[0] = (byte) b;
        write(scratch, 0, 1);
    }

    public abstract void write(byte[] b, int off, int len) throws IOException;

    /** The number of bytes written, -1 when unknown. */
    public int size() {
        return -1;
    }

    /** The position counted from the start, -1 when unknown. */
    public int position() {
        return -1;
    }

    public void seek(int position) throws IOException {
        throw new IOException();
    }

    public void setLength(int length) throws IOException {
        throw new IOException();
    }

    /** The low 16 bits of v. */
    public void writeShort(int v, boolean bigEndian) throws IOException {
        putShort(scratch, 0, v, bigEndian);
        write(scratch, 0, 2);
    }

    public void writeInt(int v, boolean bigEndian) throws IOException {
        putInt(scratch, 0, v, bigEndian);
        write(scratch, 0, 4);
    }

    public void writeInts(int[] src, int off, int count, boolean bigEndian) throws IOException {
        if (off < 0 || count < 0 || off > src.length - count) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < count; i++) {
            writeInt(src[off + i], bigEndian);
        }
    }

    public void writeShortLE(int v) throws IOException {
        writeShort(v, false);
    }

    public void writeIntBE(int v) throws IOException {
        writeInt(v, true);
    }

    static void putShort(byte[] b, int at, int v, boolean bigEndian) {
        if (bigEndian) {
            b[at] = (byte) (v >> 8);
            b[at + 1] = (byte) v;
        } else {
            b[at] = (byte) v;
            b[at + 1] = (byte) (v >> 8);
        }
    }

    static void putInt(byte[] b, int at, int v, boolean bigEndian) {
        if (bigEndian) {
            b[at] = (byte) (v >> 24);
            b[at + 1] = (byte) (v >> 16);
            b[at + 2] = (byte) (v >> 8);
            b[at + 3] = (byte) v;
        } else {
            b[at] = (byte) v;
            b[at + 1] = (byte) (v >> 8);
            b[at + 2] = (byte) (v >> 16);
            b[at + 3] = (byte) (v >> 24);
        }
    }
}
