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
            for (int i = 0; i < n; i++) {
                dst[off + done + i] = (char) (buf[i] & 0xFF);
            }
            done += n;
        }
        return done == 0 ? -1 : done;
    }

    public char[] bytesToChars(byte[] src, int off, int len) {
        checkRange(src.length, off, len);
        char[] chars = new char[len];
        for (int i = 0; i < len; i++) {
            chars[i] = (char) (src[off + i] & 0xFF);
        }
        return chars;
    }

    public void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        checkRange(src.length, off, len);
        int held = 0;
        for (int i = 0; i < len; i++) {
            char c = src[off + i];
            buf[held++] = (byte) (c < 0x100 ? c : '?');
            if (held == buf.length) {
                writeOut(out, dout, buf, held);
                held = 0;
            }
        }
        if (held > 0) {
            writeOut(out, dout, buf, held);
        }
    }

    public byte[] charsToBytes(char[] src, int off, int len, boolean terminate) {
        checkRange(src.length, off, len);
        byte[] bytes = new byte[terminate ? len + 1 : len];
        for (int i = 0; i < len; i++) {
            char c = src[off + i];
            bytes[i] = (byte) (c < 0x100 ? c : '?');
        }
        return bytes;
    }

    public void finishWrite(OutputStream out, DataOutput dout, boolean pending) {
    }
}
