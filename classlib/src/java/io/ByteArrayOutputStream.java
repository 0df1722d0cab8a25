package java.io;

/**
 * An output stream into a byte array that grows as needed: to twice its
 * length, or to the length needed when that is more.
 */
public class ByteArrayOutputStream extends OutputStream {
    protected byte[] buf;
    protected int count;

    public ByteArrayOutputStream() {
        this(32);
    }

    /** IllegalArgumentException for a negative size. */
    public ByteArrayOutputStream(int size) {
        if (size < 0) {
            throw new IllegalArgumentException();
        }
        buf = new byte[size];
    }

    public synchronized void write(int b) {
        ensureRoom(1);
        buf[count++] = (byte) b;
    }

    public synchronized void write(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        if (len == 0) {
            return;
        }
        ensureRoom(len);
        System.arraycopy(b, off, buf, count, len);
        count += len;
    }

    public synchronized void reset() {
        count = 0;
    }

    public synchronized byte[] toByteArray() {
        byte[] copy = new byte[count];
        System.arraycopy(buf, 0, copy, 0, count);
        return copy;
    }

    public int size() {
        return count;
    }

    /** The bytes written, decoded in the default encoding. */
    public String toString() {
        return new String(buf, 0, count);
    }

    public void close() throws IOException {
    }

    /** Makes room for n more bytes. */
    private void ensureRoom(int n) {
        int needed = count + n;
        if (needed <= buf.length) {
            return;
        }
        int length = buf.length << 1;
        // A doubling that wraps is below needed, so needed wins.
        if (length < needed) {
            length = needed;
        }
        byte[] grown = new byte[length];
        System.arraycopy(buf, 0, grown, 0, count);
        buf = grown;
    }
}
