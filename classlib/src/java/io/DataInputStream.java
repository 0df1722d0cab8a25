package java.io;

/**
 * Reads Java primitive values, big-endian, and modified UTF-8 text from an
 * underlying stream. A value cut off by the end of the stream raises
 * EOFException.
 */
public class DataInputStream extends InputStream implements DataInput {
    protected InputStream in;

    public DataInputStream(InputStream in) {
        this.in = in;
    }

    public int read() throws IOException {
        return in.read();
    }

    public final int read(byte[] b) throws IOException {
        return in.read(b, 0, b.length);
    }

    public final int read(byte[] b, int off, int len) throws IOException {
        return in.read(b, off, len);
    }

    public final void readFully(byte[] b) throws IOException {
        readFully(b, 0, b.length);
    }

    /** Exactly len bytes into b from off; EOFException when the stream ends first. */
    public final void readFully(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        int n = 0;
        while (n < len) {
            int count = in.read(b, off + n, len - n);
            if (count < 0) {
                throw new EOFException();
            }
            n += count;
        }
    }

    /** Skips until n bytes are skipped or skip gives nothing more; the count skipped. */
    public final int skipBytes(int n) throws IOException {
        int total = 0;
        while (total < n) {
            long skipped = in.skip(n - total);
            if (skipped <= 0) {
                break;
            }
            total += (int) skipped;
        }
        return total;
    }

    public final boolean readBoolean() throws IOException {
        return next() != 0;
    }

    public final byte readByte() throws IOException {
        return (byte) next();
    }

    public final int readUnsignedByte() throws IOException {
        return next();
    }

    public final short readShort() throws IOException {
        return (short) readUnsignedShort();
    }

    public final int readUnsignedShort() throws IOException {
        int high = next();
        return high << 8 | next();
    }

    public final char readChar() throws IOException {
        return (char) readUnsignedShort();
    }

    public final int readInt() throws IOException {
        int b0 = next();
        int b1 = next();
        int b2 = next();
        return b0 << 24 | b1 << 16 | b2 << 8 | next();
    }

    public final long readLong() throws IOException {
        long high = readInt();
        return high << 32 | (readInt() & 0xFFFFFFFFL);
    }

    public final float readFloat() throws IOException {
        return Float.intBitsToFloat(readInt());
    }

    public final double readDouble() throws IOException {
        return Double.longBitsToDouble(readLong());
    }

    public final String readUTF() throws IOException {
        return readUTF(this);
    }

    /**
     * Reads a 16-bit length n and then n bytes of modified UTF-8.
     * UTFDataFormatException for a byte that starts no character, a
     * continuation byte not of the form 10xxxxxx, or a character cut off
     * by the end of the n bytes; EOFException when the input ends first.
     */
    public static final String readUTF(DataInput in) throws IOException {
        int length = in.readUnsignedShort();
        byte[] bytes = new byte[length];
        in.readFully(bytes, 0, length);
        int ascii = 0;
        while (ascii < length && bytes[ascii] >= 0) {
            ascii++;
        }
        if (ascii == length) {
            // Plain ASCII, one char per byte: decoded in one step, as Latin-1 would.
            return new String(bytes, 0, length, "ISO-8859-1");
        }
        StringBuffer chars = new StringBuffer(length);
        int i = 0;
        while (i < length) {
            int b0 = bytes[i] & 0xFF;
            switch (b0 >> 4) {
                case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
                    chars.append((char) b0);
                    i++;
                    break;
                case 12: case 13:
                    if (i + 2 > length) {
                        throw new UTFDataFormatException();
                    }
                    chars.append((char) ((b0 & 0x1F) << 6 | continuation(bytes[i + 1])));
                    i += 2;
                    break;
                case 14:
                    if (i + 3 > length) {
                        throw new UTFDataFormatException();
                    }
                    chars.append((char) ((b0 & 0x0F) << 12 | continuation(bytes[i + 1]) << 6
                            | continuation(bytes[i + 2])));
                    i += 3;
                    break;
                default:
                    throw new UTFDataFormatException();
            }
        }
        return new String(chars);
    }

    public long skip(long n) throws IOException {
        return in.skip(n);
    }

    public int available() throws IOException {
        return in.available();
    }

    public void close() throws IOException {
        in.close();
    }

    public synchronized void mark(int readlimit) {
        in.mark(readlimit);
    }

    public synchronized void reset() throws IOException {
        in.reset();
    }

    public boolean markSupported() {
        return in.markSupported();
    }

    /** The next byte; EOFException at the end of the stream. */
    private int next() throws IOException {
        int b = in.read();
        if (b < 0) {
            throw new EOFException();
        }
        return b;
    }

    /** The six bits of a continuation byte; UTFDataFormatException for any other byte. */
    private static int continuation(byte b) throws UTFDataFormatException {
        if ((b & 0xC0) != 0x80) {
            throw new UTFDataFormatException();
        }
        return b & 0x3F;
    }
}
