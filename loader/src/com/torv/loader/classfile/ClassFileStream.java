package com.torv.loader.classfile;

/**
 * Big-endian reader over the bytes of one class file.
 *
 * Reads never fail: a byte read when nothing remains is 0 and still counts
 * the remaining bytes down, and a skip or array read past the end counts
 * them down without moving. An overrun thus shows as a negative remaining
 * count, which the class-file reader checks where it matters and once more
 * at the end of the class.
 */
public final class ClassFileStream {
    private final byte[] bytes;
    private int position;
    private int remaining;
    /** Working array of the stack maps built from this stream; kept between methods. */
    char[] scratch;

    /** A stream over length bytes from offset; the length is cut to the bytes available. */
    public ClassFileStream(byte[] bytes, int offset, int length) {
        this.bytes = bytes;
        int available = bytes.length - offset;
        if (offset < 0 || available < 0) {
            offset = bytes.length;
            available = 0;
        }
        position = offset;
        remaining = length < available ? length : available;
        if (remaining < 0) {
            remaining = 0;
        }
    }

    public int readU1() {
        if (remaining-- <= 0) {
            return 0;
        }
        return bytes[position++] & 0xFF;
    }

    // The wider reads take their bytes at once while enough remain; near the end, byte by byte as above.
    public int readU2() {
        if (remaining >= 2) {
            int at = position;
            position = at + 2;
            remaining -= 2;
            return (bytes[at] & 0xFF) << 8 | bytes[at + 1] & 0xFF;
        }
        int high = readU1();
        return high << 8 | readU1();
    }

    public int readU4() {
        if (remaining >= 4) {
            int at = position;
            position = at + 4;
            remaining -= 4;
            return bytes[at] << 24 | (bytes[at + 1] & 0xFF) << 16 | (bytes[at + 2] & 0xFF) << 8 | bytes[at + 3] & 0xFF;
        }
        int high = readU2();
        return high << 16 | readU2();
    }

    /**
     * Takes up to count bytes into into[0..] as chars while each is 1 to
     * 0x7F (a UTF-8 character of one byte); returns how many it took. It
     * stops at any other byte, which it leaves unread, and at the end.
     */
    int readAscii(char[] into, int count) {
        int n = count < remaining ? count : remaining;
        byte[] from = bytes;
        int at = position;
        int i = 0;
        while (i < n) {
            int b = from[at + i];
            if (b <= 0) {
                break;
            }
            into[i++] = (char) b;
        }
        position = at + i;
        remaining -= i;
        return i;
    }

    /** Fills the array, or only counts its length down when it does not fit. */
    public void readFully(byte[] into) {
        if (into.length > remaining) {
            remaining -= into.length;
            return;
        }
        System.arraycopy(bytes, position, into, 0, into.length);
        position += into.length;
        remaining -= into.length;
    }

    /** Skips count (at least 0) bytes. */
    public void skip(int count) {
        if (count > remaining) {
            remaining -= count;
            return;
        }
        position += count;
        remaining -= count;
    }

    /** True unless the bytes were read exactly to the end. */
    public boolean hasRemaining() {
        return remaining != 0;
    }

    /** Bytes left; negative after an overrun. */
    public int remaining() {
        return remaining;
    }
}
