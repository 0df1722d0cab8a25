package com.torv.io;

import java.io.IOException;

/**
 * A seekable source over an array that gives at most a few bytes per read,
 * as a file read in pieces may, and remembers being closed.
 */
class PieceSource extends SeekableInputStream {
    private final byte[] data;
    private final int piece;
    private int position;
    boolean closed;

    PieceSource(byte[] data, int piece) {
        this.data = data;
        this.piece = piece;
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        if (closed) {
            throw new IOException("closed");
        }
        if (position == data.length) {
            return -1;
        }
        int n = Math.min(Math.min(len, piece), data.length - position);
        System.arraycopy(data, position, b, off, n);
        position += n;
        return n;
    }

    @Override
    public int length() {
        return data.length;
    }

    @Override
    public void seek(int to) throws IOException {
        if (to < 0 || to > data.length) {
            throw new IOException("seek outside the source");
        }
        position = to;
    }

    @Override
    public int position() {
        return position;
    }

    @Override
    public boolean canSeek() {
        return true;
    }

    @Override
    public void close() {
        closed = true;
    }
}
