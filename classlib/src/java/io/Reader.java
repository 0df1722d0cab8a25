package java.io;

/** Reads chars. A subclass supplies read(char[], int, int) and close(). */
public abstract class Reader {
    private static final int MAX_SKIP_BUFFER = 8192;

    protected Object lock;
    /** Where skipped chars go; made on the first skip. */
    private char[] skipBuffer;

    protected Reader() {
        lock = this;
    }

    protected Reader(Object lock) {
        if (lock == null) {
            throw new NullPointerException();
        }
        this.lock = lock;
    }

    public int read() throws IOException {
        char[] one = new char[1];
        return read(one, 0, 1) == -1 ? -1 : one[0];
    }

    public int read(char[] cbuf) throws IOException {
        return read(cbuf, 0, cbuf.length);
    }

    public abstract int read(char[] cbuf, int off, int len) throws IOException;

    /** Reads and drops up to n chars; the count skipped. */
    public long skip(long n) throws IOException {
        if (n < 0) {
            throw new IllegalArgumentException("skip value is negative");
        }
        int size = (int) (n < MAX_SKIP_BUFFER ? n : MAX_SKIP_BUFFER);
        synchronized (lock) {
            if (skipBuffer == null || skipBuffer.length < size) {
                skipBuffer = new char[size];
            }
            long left = n;
            while (left > 0) {
                int got = read(skipBuffer, 0, (int) (left < size ? left : size));
                if (got == -1) {
                    break;
                }
                left -= got;
            }
            return n - left;
        }
    }

    public boolean ready() throws IOException {
        return false;
    }

    public boolean markSupported() {
        return false;
    }

    public void mark(int readAheadLimit) throws IOException {
        throw new IOException("mark() not supported");
    }

    public void reset() throws IOException {
        throw new IOException("reset() not supported");
    }

    public abstract void close() throws IOException;
}
