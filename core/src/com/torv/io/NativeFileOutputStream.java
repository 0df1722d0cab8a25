package com.torv.io;

import java.io.IOException;

/**
 * The output stream of a file: it writes at the file's write position, so
 * it has no position of its own, and buffers nothing. It is open while the
 * file names it as its output stream.
 */
public class NativeFileOutputStream extends SeekableOutputStream {
    private final NativeFile file;

    NativeFileOutputStream(NativeFile file) {
        this.file = file;
    }

    /** A stream the file no longer names (closed, or closed under it by delete or rename) must not write. */
    private void checkOpen() throws IOException {
        if (file.outputStream != this) {
            throw new IOException(file.path);
        }
    }

    public void write(byte[] b, int off, int len) throws IOException {
        checkOpen();
        file.write(b, off, len);
    }

    public void flush() throws IOException {
        checkOpen();
        file.flush();
    }

    /** The file's size; -1 once closed (or when the size cannot be had). */
    public int size() {
        if (file.outputStream != this) {
            return -1;
        }
        try {
            return file.size();
        } catch (IOException e) {
            return -1;
        }
    }

    public int position() {
        return file.writePosition;
    }

    /** Sets the write position; beyond the end it extends the file. */
    public void seek(int position) throws IOException {
        checkOpen();
        file.setWritePosition(position);
    }

    /** Extends or cuts the file to length, leaving the write position where it is unless it is cut away. */
    public void setLength(int length) throws IOException {
        checkOpen();
        int now = file.size();
        if (length > now) {
            file.seek(length);
        } else if (length < now) {
            file.truncate(length);
        }
    }

    public void close() throws IOException {
        if (file.outputStream == this) {
            file.outputStreamClosed();
        }
    }
}
