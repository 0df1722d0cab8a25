package com.torv.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/** ISO-8859-1: a byte is the char of the same value; chars above U+00FF encode as '?'. */
public class CharConvLatin1 extends CharConv {
    public int readChars(char[] dst, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException {
        checkRange(dst.length, off, len);
        if (len == 0) {
            return 0;
        }
        int done = 0;
        while (done < len) {
            int want = len - done;
            if (want > buf.length) {
                want = buf.length;
            }
            int n = readIn(in, din, buf, 0, want);
            if (n <= 0) {
                break;
            }
            done += widen(buf, 0, n, dst, off + done);
        }
        return done == 0 ? -1 : done;
    }

    public char[] bytesToChars(byte[] src, int off, int len) {
        checkRange(src.length, off, len);
        char[] chars = new char[len];
        widen(src, off, len, chars, 0);
        return chars;
    }

    public void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        checkRange(src.length, off, len);
        if (len > 0 && buf.length == 0) {
            throw new ArrayIndexOutOfBoundsException();
        }
        // Each buffer's worth converted in one step and written.
        for (int done = 0; done < len;) {
            int n = narrow(src, off + done, len - done, buf, 0);
            writeOut(out, dout, buf, n);
            done += n;
        }
    }

    public byte[] charsToBytes(char[] src, int off, int len, boolean terminate) {
        checkRange(src.length, off, len);
        byte[] bytes = new byte[terminate ? len + 1 : len];
        narrow(src, off, len, bytes, 0);
        return bytes;
    }

    public void finishWrite(OutputStream out, DataOutput dout, boolean pending) {
    }

    /**
     * Widens len bytes of src from off into dst from dstOff, each byte the
     * char of its value, as far as dst holds; the count written. A null
     * array raises NullPointerException, a range outside src or an offset
     * outside dst ArrayIndexOutOfBoundsException.
     */
    public static native int widen(byte[] src, int off, int len, char[] dst, int dstOff);

    /** Narrows len chars of src from off into dst from dstOff as widen widens, a char above U+00FF as '?'. */
    static native int narrow(char[] src, int off, int len, byte[] dst, int dstOff);
}
