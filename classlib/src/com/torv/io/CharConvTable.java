package com.torv.io;

/**
 * The converters whose conversions are native code pages, chosen by a
 * numeric key. The key only selects one of the runtime's own tables.
 */
public abstract class CharConvTable extends CharConv {
    /** The code page of the natives. */
    int key;
    /** The most bytes one char encodes to. */
    int maxBytesPerChar;

    /**
     * Decodes src[off, off + len) into dst from dstOff, never past its end;
     * consumed[0] receives the bytes used. Returns the chars written, -1 for
     * an unknown key.
     */
    static native int nativeDecode(int key, byte[] src, int off, int len, char[] dst, int dstOff, int[] consumed);

    /**
     * Encodes src[off, off + len) into dst from dstOff, never past its end.
     * Returns the bytes written, -1 for an unknown key.
     */
    static native int nativeEncode(int key, char[] src, int off, int len, byte[] dst, int dstOff);
}
