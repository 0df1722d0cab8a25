package com.torv.loader.image;

import java.io.IOException;

/**
 * The file a compiled image is written to: bytes appended in order, one
 * word patched in place at the end, then closed. The driver opens it; the
 * writer never learns its kind.
 */
public abstract class ImageFile {
    public abstract void write(byte[] bytes, int offset, int count) throws IOException;

    /** Overwrites count bytes at position, after everything was written. */
    public abstract void writeAt(int position, byte[] bytes, int offset, int count) throws IOException;

    public abstract void close() throws IOException;
}
