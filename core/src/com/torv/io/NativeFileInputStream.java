package com.torv.io;

import java.io.IOException;

/**
 * An input stream over a range of a file, or over the whole file as it
 * grows and shrinks. It keeps its own position (an absolute position in
 * the file) and hands it to the file at every read, so several streams
 * over one file read interleaved without disturbing one another or a
 * writer. Nothing is buffered.
 */
public class NativeFileInputStream extends SeekableInputStream {
    private final NativeFile file;
    /** The first file position of the range. */
    private final int start;
    /** The file position just past the range; -1: the end of the file, taken afresh at each call. */
    private final int end;
    /** The file position of the next read; -1 once closed. */
    private int position;

    /** The whole file. */
    NativeFileInputStream(NativeFile file) throws IOException {
        this(file, 0, -1);
    }

    /** The file positions start to end; IOException for a range outside the file. */
    NativeFileInputStream(NativeFile file, int start, int end) throws IOException {
        if (start < 0 || (end != -1 && (end < start || end > file.size()))) {
            throw new IOException();
        }
        this.file = file;
        this.start = start;
        this.end = end;
        this.position = start;
        file.inputStreamCount++;
    }

    private int limit() throws IOException {
        return end == -1 ? file.size() : end;
    }

    private void checkOpen() throws IOException {
        if (position == -1) {
            throw new IOException(file.path);
        }
    }

    /** The range's length; -1 once closed (or when the file's size cannot be had). */
    public int length() {
        if (position == -1) {
            return -1;
        }
        try {
            return limit() - start;
        } catch (IOException e) {
            return -1;
        }
    }

    public int available() throws IOException {
        checkOpen();
        int left = limit() - position;
        return left > 0 ? left : 0;
    }

    /** Moves to offset from the range's start. */
    public void seek(int offset) throws IOException {
        checkOpen();
        long to = (long) start + offset;
        if (offset < 0 || to > limit()) {
            throw new IOException();
        }
        position = (int) to;
    }

    public long skip(long n) throws IOException {
        checkOpen();
        if (n <= 0) {
            return 0;
        }
        int limit = limit();
        if (position >= limit) {
            return 0;
        }
        // The sum in a long: a count near the largest int must not wrap backwards.
        long to = position + n;
        int moved = to < limit ? (int) n : limit - position;
        position += moved;
        return moved;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        checkOpen();
        int limit = limit();
        if (position >= limit) {
            return -1;
        }
        int left = limit - position;
        int n = file.readAt(position, b, off, len < left ? len : left);
        if (n > 0) {
            position += n;
        }
        return n;
    }

    /** A stream over the file positions offset to offset + length (not relative to this range). */
    public SeekableInputStream subStream(int offset, int length) throws IOException {
        if (length < 0 || (long) offset + length > Integer.MAX_VALUE) {
            throw new IOException();
        }
        return new NativeFileInputStream(file, offset, offset + length);
    }

    public boolean canSeek() {
        return true;
    }

    /** The absolute file position; -1 after close. */
    public int position() {
        return position;
    }

    /** The mark counts from the range's start, as seek does. */
    public synchronized void mark(int readlimit) {
        markPosition = position - start;
    }

    public void close() throws IOException {
        if (position == -1) {
            return;
        }
        position = -1;
        file.inputStreamClosed(this);
    }
}
