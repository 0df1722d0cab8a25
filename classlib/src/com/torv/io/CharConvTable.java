package com.torv.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * A converter over the native code-page routines, chosen by a numeric key.
 * Unknown bytes decode as U+FFFD and chars without a code encode as '?'.
 * The natives check their own ranges and never write past an array's end.
 */
public abstract class CharConvTable extends CharConv {
    /** The code-page key of the native routines. */
    int key;
    /** The most bytes one char encodes to. */
    int maxBytesPerChar;

    /**
     * Decodes length bytes of src from offset into dst from dstOffset, at
     * most to dst's end; stores the bytes consumed in consumed[0] and returns
     * the chars written, -1 for an unknown key.
     */
    static native int nativeDecode(int key, byte[] src, int offset, int length, char[] dst, int dstOffset,
            int[] consumed);

    /** Encodes length chars of src from offset into dst from dstOffset, at most to its end; bytes written, -1 for an unknown key. */
    static native int nativeEncode(int key, char[] src, int offset, int length, byte[] dst, int dstOffset);

    public char[] bytesToChars(byte[] src, int off, int len) {
        checkRange(src.length, off, len);
        char[] chars = new char[len];
        int[] consumed = new int[1];
        int n = nativeDecode(key, src, off, len, chars, 0, consumed);
        if (n < 0) {
            n = 0;
        }
        if (consumed[0] < len && n < len) {
            // A lead byte cut off by the end of the range.
            chars[n++] = '\uFFFD';
        }
        return shrink(chars, n);
    }

    /**
     * Reads through buf from index 1. Asking for no more bytes than chars
     * wanted, less those already held, keeps the decoded chars inside the
     * range (no byte decodes to more than one char); the byte that may be
     * left over when the range is full, a lead or the byte after a lone
     * one, waits in buf[1] with buf[0] = 1 for the next call, as a UTF-8
     * reader keeps its partial sequence, so no byte is lost.
     */
    public int readChars(char[] dst, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException {
        checkRange(dst.length, off, len);
        if (len == 0) {
            return 0;
        }
        int[] consumed = new int[1];
        char[] one = null;
        int at = off;
        int limit = off + len;
        int held = buf[0] == 1 ? 1 : 0;
        int room = buf.length - 1;
        boolean ended = false;
        while (at < limit) {
            int wanted = limit - at;
            if (!ended) {
                int ask = wanted - held;
                if (ask < 1) {
                    ask = 1;
                }
                if (ask > room - held) {
                    ask = room - held;
                }
                int n = readIn(in, din, buf, 1 + held, ask);
                if (n < 0) {
                    ended = true;
                } else if (n == 0) {
                    throw new IOException();
                } else {
                    held += n;
                }
            }
            if (held == 0) {
                break;
            }
            int give = held < wanted ? held : wanted;
            consumed[0] = 0;
            int made = nativeDecode(key, buf, 1, give, dst, at, consumed);
            if (made == 0 && give < held) {
                // One char wanted and a double-byte lead first: decode it with its trail.
                if (one == null) {
                    one = new char[1];
                }
                made = nativeDecode(key, buf, 1, held, one, 0, consumed);
                if (made == 1) {
                    dst[at] = one[0];
                }
            }
            int used = consumed[0];
            if (made < 0 || made > wanted || used < 0 || used > held) {
                throw new IOException();
            }
            at += made;
            if (made == 0 && ended) {
                dst[at++] = '\uFFFD';
                used = 1;
            }
            held -= used;
            System.arraycopy(buf, 1 + used, buf, 1, held);
        }
        if (held > 1) {
            throw new IOException();
        }
        buf[0] = (byte) held;
        return at == off ? -1 : at - off;
    }

    public void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        checkRange(src.length, off, len);
        int chunk = buf.length / 2;
        int i = off;
        int end = off + len;
        while (i < end) {
            int n = end - i;
            if (n > chunk) {
                n = chunk;
            }
            int bytes = nativeEncode(key, src, i, n, buf, 0);
            if (bytes <= 0) {
                throw new IOException();
            }
            writeOut(out, dout, buf, bytes);
            i += n;
        }
    }

    public byte[] charsToBytes(char[] src, int off, int len, boolean terminate) {
        checkRange(src.length, off, len);
        byte[] bytes = new byte[maxBytesPerChar * len + 1];
        int n = nativeEncode(key, src, off, len, bytes, 0);
        if (n < 0) {
            n = 0;
        }
        if (terminate) {
            bytes[n++] = 0;
        }
        return shrink(bytes, n);
    }

    public void finishWrite(OutputStream out, DataOutput dout, boolean pending) {
    }
}
