package com.torv.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * A shared, stateless converter between bytes and UTF-16 chars. A reader or
 * writer hands its own buffer to the stream operations; whatever must
 * survive between calls lives in that buffer.
 */
public abstract class CharConv {
    /** Up to len chars from the stream into dst at off; -1 at end of stream with none read. */
    public abstract int readChars(char[] dst, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException;

    /** The chars of the byte range, in an array of exactly their number. */
    public abstract char[] bytesToChars(byte[] src, int off, int len);

    /** Encodes the char range and writes the bytes from the start of buf. */
    public abstract void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException;

    /** The bytes of the char range, plus one zero byte when terminate is set. */
    public abstract byte[] charsToBytes(char[] src, int off, int len, boolean terminate);

    /** Called when a writer closes; pending tells whether its buffer holds an unfinished char. */
    public abstract void finishWrite(OutputStream out, DataOutput dout, boolean pending) throws IOException;
}
