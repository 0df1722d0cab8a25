package com.torv.loader.image;

import java.io.IOException;

/** The compiled-image file being read: its length, a position and reads from it. */
public abstract class ImageInput {
    public abstract int length() throws IOException;

    public abstract void seek(int position) throws IOException;

    /** Up to count bytes; the number read, or -1 at the end of the file. */
    public abstract int read(byte[] bytes, int offset, int count) throws IOException;
}
