package java.io;

/**
 * An input stream over a byte array: bytes pos up to count of buf. The array
 * is shared, not copied.
 */
public class ByteArrayInputStream extends InputStream {
    protected byte[] buf;
    protected int pos;
    protected int mark;
    protected int count;

    public ByteArrayInputStream(byte[] buf) {
        this.buf = buf;
        this.pos = 0;
        this.mark = 0;
        this.count = buf.length;
    }

    /**
     * The length bytes of buf from offset, or as many of them as buf holds.
     * The end is the smaller of offset + length and buf.length, taken without
     * forming the sum, which wraps for a length near Integer.MAX_VALUE.
     */
    public ByteArrayInputStream(byte[] buf, int offset, int length) {
        this.buf = buf;
        this.pos = offset;
        this.mark = offset;
        this.count = length > buf.length - offset ? buf.length : offset + length;
    }

    public synchronized int read() {
        return pos < count ? buf[pos++] & 0xFF : -1;
    }

    /** Up to len bytes into b from off; -1 once every byte has been read. */
    public synchronized int read(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        if (pos >= count) {
            return -1;
        }
        if (len > count - pos) {
            len = count - pos;
        }
        if (len <= 0) {
            return 0;
        }
        System.arraycopy(buf, pos, b, off, len);
        pos += len;
        return len;
    }

    /** Skips at most the bytes left; n above Integer.MAX_VALUE counts as that. */
    public synchronized long skip(long n) {
        if (n <= 0) {
            return 0;
        }
        int k = count - pos;
        if (k <= 0) {
            return 0;
        }
        if (n < k) {
            k = (int) n;
        }
        pos += k;
        return k;
    }

    public synchronized int available() {
        return count - pos;
    }

    public boolean markSupported() {
        return true;
    }

    /** Remembers the position; the stream keeps every byte, so the limit does not matter. */
    public void mark(int readAheadLimit) {
        mark = pos;
    }

    public synchronized void reset() {
        pos = mark;
    }

    public synchronized void close() throws IOException {
    }
}
