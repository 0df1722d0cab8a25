package com.torv.io;

import java.io.IOException;
import java.util.zip.DataFormatException;
import java.util.zip.Inflater;

/**
 * The JDK's stand-in for the runtime's inflating stream (whose zlib is
 * reached through natives): raw deflate data from an array range, inflated
 * by java.util.zip. Damaged data raises "inflate failed" as the runtime's
 * stream does; data that ends before the deflate stream does reads as the end.
 */
public class InflatingInputStream extends SeekableInputStream {
    private final Inflater inflater = new Inflater(true);
    private boolean closed;

    public InflatingInputStream(byte[] data, int off, int len) {
        if (off < 0 || len < 0 || off > data.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
        inflater.setInput(data, off, len);
    }

    @Override
    public int read(byte[] b, int off, int len) throws IOException {
        if (closed) {
            throw new IOException();
        }
        if (len == 0) {
            return 0;
        }
        try {
            int n = inflater.inflate(b, off, len);
            if (n == 0 && (inflater.finished() || inflater.needsInput())) {
                return -1;
            }
            return n;
        } catch (DataFormatException e) {
            throw new IOException("inflate failed");
        }
    }

    @Override
    public void close() {
        closed = true;
        inflater.end();
    }
}
