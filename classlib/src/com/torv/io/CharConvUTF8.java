package com.torv.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * UTF-8. Decoding takes the shortest form of every code point, and also
 * C0 80 for U+0000 and encoded surrogates, which modified UTF-8 writes;
 * every other overlong form is malformed, as a check on the bytes would
 * otherwise miss the '/' or '.' it decodes to. Code points above U+FFFF
 * become surrogate pairs.
 *
 * The stream buffer when reading: byte 0 is the state, 0 nothing pending,
 * 1 to 3 that many bytes of a cut-off sequence in bytes 1 to 3, 4 a low
 * surrogate in bytes 1 (high) and 2 (low). When writing, its last byte
 * (high) and the one before (low) hold a high surrogate that ended the
 * previous call; a non-zero last byte means one waits.
 */
public class CharConvUTF8 extends CharConv {
    /** decode's answer for a sequence that the end of the bytes cuts off. */
    private static final int INCOMPLETE = -1;
    /** Room an encoded char may need, plus the two bytes of a parked surrogate. */
    private static final int WRITE_RESERVE = 5;

    /**
     * The sequence at p, end excluded: (code point << 3) | its byte count;
     * INCOMPLETE when it is valid as far as end reaches; otherwise
     * -1 - the number of bytes that make up the bad part (the lead and the
     * continuation bytes that came before the one that broke it).
     */
    static int decode(byte[] b, int p, int end) {
        int b0 = b[p] & 0xFF;
        if (b0 < 0x80) {
            return b0 << 3 | 1;
        }
        int length;
        int cp;
        int min;
        if (b0 < 0xC0) {
            return -2;
        } else if (b0 < 0xE0) {
            length = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if (b0 < 0xF0) {
            length = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if (b0 < 0xF8) {
            length = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            return -2;
        }
        for (int i = 1; i < length; i++) {
            if (p + i >= end) {
                return INCOMPLETE;
            }
            int bi = b[p + i] & 0xFF;
            if ((bi & 0xC0) != 0x80) {
                return -1 - i;
            }
            cp = cp << 6 | (bi & 0x3F);
        }
        if (cp < min && !(cp == 0 && length == 2) || cp > 0x10FFFF) {
            return -1 - length;
        }
        return cp << 3 | length;
    }

    public int readChars(char[] dst, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException {
        checkRange(dst.length, off, len);
        if (len == 0) {
            return 0;
        }
        int state = buf[0];
        int at = off;
        int limit = off + len;
        if (state == 4) {
            dst[at++] = (char) ((buf[1] & 0xFF) << 8 | (buf[2] & 0xFF));
            state = 0;
            if (at == limit) {
                buf[0] = 0;
                return 1;
            }
        }
        int cap = buf.length - 4;
        while (at < limit) {
            int held = state;
            int wanted = limit - at;
            // Every byte gives at most one char, so asking for no more bytes
            // than chars wanted never overfills dst; the one exception is a
            // pending four-byte lead, whose low surrogate may wait in state 4.
            int ask = wanted - held;
            if (held > 0) {
                int need = sequenceLength(buf[1] & 0xFF) - held;
                if (need <= 0) {
                    throw new IOException();
                }
                if (ask < need) {
                    ask = need;
                }
            }
            if (ask > cap) {
                ask = cap;
            }
            int n = readIn(in, din, buf, 1 + held, ask);
            if (n <= 0) {
                if (at > off) {
                    break;
                }
                if (n == 0 || held > 0) {
                    throw new IOException();
                }
                return -1;
            }
            int end = 1 + held + n;
            int p = 1;
            while (p < end) {
                int b0 = buf[p];
                if (b0 >= 0) {
                    dst[at++] = (char) b0;
                    p++;
                    continue;
                }
                // The shortest two-, three- and four-byte forms, inline: a call per
                // sequence would cost as much as the decoding.
                if (b0 < -32) {
                    if (b0 >= -62 && p + 1 < end) {
                        int b1 = buf[p + 1];
                        if ((b1 & 0xC0) == 0x80) {
                            dst[at++] = (char) ((b0 & 0x1F) << 6 | (b1 & 0x3F));
                            p += 2;
                            continue;
                        }
                    }
                } else if (b0 < -16) {
                    if (p + 2 < end) {
                        int b1 = buf[p + 1];
                        int b2 = buf[p + 2];
                        if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                            int c = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
                            if (c >= 0x800) {
                                dst[at++] = (char) c;
                                p += 3;
                                continue;
                            }
                        }
                    }
                } else if (b0 < -8 && p + 3 < end && at + 1 < limit) {
                    int b1 = buf[p + 1];
                    int b2 = buf[p + 2];
                    int b3 = buf[p + 3];
                    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && (b3 & 0xC0) == 0x80) {
                        int cp = (b0 & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
                        if (cp >= 0x10000 && cp <= 0x10FFFF) {
                            cp -= 0x10000;
                            dst[at++] = (char) (0xD800 | cp >> 10);
                            dst[at++] = (char) (0xDC00 | (cp & 0x3FF));
                            p += 4;
                            continue;
                        }
                    }
                }
                int r = decode(buf, p, end);
                if (r == INCOMPLETE) {
                    break;
                }
                if (r < 0) {
                    throw new IOException();
                }
                int cp = r >>> 3;
                p += r & 7;
                if (cp < 0x10000) {
                    dst[at++] = (char) cp;
                } else {
                    cp -= 0x10000;
                    dst[at++] = (char) (0xD800 | cp >> 10);
                    char low = (char) (0xDC00 | (cp & 0x3FF));
                    if (at == limit) {
                        // Only a completed pending sequence can get here, and it used every byte read.
                        buf[1] = (byte) (low >> 8);
                        buf[2] = (byte) low;
                        buf[0] = 4;
                        return at - off;
                    }
                    dst[at++] = low;
                }
            }
            state = end - p;
            for (int i = 0; i < state; i++) {
                buf[1 + i] = buf[p + i];
            }
        }
        buf[0] = (byte) state;
        return at - off;
    }

    /** Bytes of the sequence a lead starts; 0 for a byte that is no lead. */
    private static int sequenceLength(int lead) {
        if (lead >= 0xC0 && lead < 0xE0) {
            return 2;
        }
        if (lead >= 0xE0 && lead < 0xF0) {
            return 3;
        }
        if (lead >= 0xF0 && lead < 0xF8) {
            return 4;
        }
        return 0;
    }

    /** Every malformed or cut-off sequence becomes one U+FFFD and decoding goes on. */
    public char[] bytesToChars(byte[] src, int off, int len) {
        checkRange(src.length, off, len);
        char[] chars = new char[len];
        int at = 0;
        int p = off;
        int end = off + len;
        while (p < end) {
            int b0 = src[p];
            if (b0 >= 0) {
                chars[at++] = (char) b0;
                p++;
                continue;
            }
            // The shortest two-, three- and four-byte forms, inline: a call per
            // sequence would cost as much as the decoding.
            if (b0 < -32) {
                if (b0 >= -62 && p + 1 < end) {
                    int b1 = src[p + 1];
                    if ((b1 & 0xC0) == 0x80) {
                        chars[at++] = (char) ((b0 & 0x1F) << 6 | (b1 & 0x3F));
                        p += 2;
                        continue;
                    }
                }
            } else if (b0 < -16) {
                if (p + 2 < end) {
                    int b1 = src[p + 1];
                    int b2 = src[p + 2];
                    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                        int c = (b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
                        if (c >= 0x800) {
                            chars[at++] = (char) c;
                            p += 3;
                            continue;
                        }
                    }
                }
            } else if (b0 < -8 && p + 3 < end && at + 1 < chars.length) {
                int b1 = src[p + 1];
                int b2 = src[p + 2];
                int b3 = src[p + 3];
                if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && (b3 & 0xC0) == 0x80) {
                    int cp = (b0 & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
                    if (cp >= 0x10000 && cp <= 0x10FFFF) {
                        cp -= 0x10000;
                        chars[at++] = (char) (0xD800 | cp >> 10);
                        chars[at++] = (char) (0xDC00 | (cp & 0x3FF));
                        p += 4;
                        continue;
                    }
                }
            }
            int r = decode(src, p, end);
            if (r == INCOMPLETE) {
                chars[at++] = '\uFFFD';
                break;
            }
            if (r < 0) {
                chars[at++] = '\uFFFD';
                p += -1 - r;
                continue;
            }
            int cp = r >>> 3;
            p += r & 7;
            if (cp < 0x10000) {
                chars[at++] = (char) cp;
            } else {
                cp -= 0x10000;
                chars[at++] = (char) (0xD800 | cp >> 10);
                chars[at++] = (char) (0xDC00 | (cp & 0x3FF));
            }
        }
        return shrink(chars, at);
    }

    public void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException {
        checkRange(src.length, off, len);
        int last = buf.length - 1;
        int i = off;
        int end = off + len;
        int held = 0;
        if (buf[last] != 0) {
            char high = (char) ((buf[last] & 0xFF) << 8 | (buf[last - 1] & 0xFF));
            if (i == end) {
                return;
            }
            buf[last] = 0;
            buf[last - 1] = 0;
            char next = src[i];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                held = putPair(high, next, buf, 0);
                i++;
            } else {
                buf[held++] = '?';
            }
        }
        int room = buf.length - WRITE_RESERVE;
        while (i < end) {
            char c = src[i++];
            if (c < 0x80) {
                buf[held++] = (byte) c;
            } else if (c < 0x800) {
                buf[held++] = (byte) (0xC0 | c >> 6);
                buf[held++] = (byte) (0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                if (i == end) {
                    // Parked for the first char of the next call.
                    buf[last] = (byte) (c >> 8);
                    buf[last - 1] = (byte) c;
                    break;
                }
                char next = src[i];
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    held = putPair(c, next, buf, held);
                    i++;
                } else {
                    buf[held++] = '?';
                }
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                buf[held++] = '?';
            } else {
                buf[held++] = (byte) (0xE0 | c >> 12);
                buf[held++] = (byte) (0x80 | (c >> 6 & 0x3F));
                buf[held++] = (byte) (0x80 | (c & 0x3F));
            }
            if (held >= room) {
                writeOut(out, dout, buf, held);
                held = 0;
            }
        }
        if (held > 0) {
            writeOut(out, dout, buf, held);
        }
    }

    /** The four bytes of a surrogate pair at at; the index after them. */
    private static int putPair(char high, char low, byte[] b, int at) {
        int cp = 0x10000 + ((high & 0x3FF) << 10 | (low & 0x3FF));
        b[at] = (byte) (0xF0 | cp >> 18);
        b[at + 1] = (byte) (0x80 | (cp >> 12 & 0x3F));
        b[at + 2] = (byte) (0x80 | (cp >> 6 & 0x3F));
        b[at + 3] = (byte) (0x80 | (cp & 0x3F));
        return at + 4;
    }

    public byte[] charsToBytes(char[] src, int off, int len, boolean terminate) {
        checkRange(src.length, off, len);
        byte[] bytes = new byte[3 * len + 4];
        int at = 0;
        int end = off + len;
        for (int i = off; i < end; i++) {
            char c = src[i];
            if (c < 0x80) {
                bytes[at++] = (byte) c;
            } else if (c < 0x800) {
                bytes[at++] = (byte) (0xC0 | c >> 6);
                bytes[at++] = (byte) (0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i + 1 < end && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
                    at = putPair(c, src[i + 1], bytes, at);
                    i++;
                } else {
                    bytes[at++] = '?';
                }
            } else {
                bytes[at++] = (byte) (0xE0 | c >> 12);
                bytes[at++] = (byte) (0x80 | (c >> 6 & 0x3F));
                bytes[at++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        if (terminate) {
            bytes[at++] = 0;
        }
        return shrink(bytes, at);
    }

    public void finishWrite(OutputStream out, DataOutput dout, boolean pending) throws IOException {
        if (pending) {
            if (out != null) {
                out.write('?');
            } else {
                dout.write('?');
            }
        }
    }
}
