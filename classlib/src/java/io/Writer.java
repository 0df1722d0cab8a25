package java.io;

/** Writes chars. A subclass supplies write(char[], int, int), flush() and close(). */
public abstract class Writer {
    private static final int WRITE_BUFFER_SIZE = 1024;

    /** Chars of write(int) and of short strings; made on first use. */
    private char[] writeBuffer;
    protected Object lock;

    protected Writer() {
        lock = this;
    }

    protected Writer(Object lock) {
        if (lock == null) {
            throw new NullPointerException();
        }
        this.lock = lock;
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            char[] buffer = writeBuffer();
            buffer[0] = (char) c;
            write(buffer, 0, 1);
        }
    }

    public void write(char[] cbuf) throws IOException {
        write(cbuf, 0, cbuf.length);
    }

    public abstract void write(char[] cbuf, int off, int len) throws IOException;

    public void write(String str) throws IOException {
        write(str, 0, str.length());
    }

    /** A string longer than the write buffer goes through an array of its own; the buffer never grows. */
    public void write(String str, int off, int len) throws IOException {
        synchronized (lock) {
            char[] chars = len <= WRITE_BUFFER_SIZE ? writeBuffer() : new char[len];
            str.getChars(off, off + len, chars, 0);
            write(chars, 0, len);
        }
    }

    public abstract void flush() throws IOException;

    public abstract void close() throws IOException;

    private char[] writeBuffer() {
        if (writeBuffer == null) {
            writeBuffer = new char[WRITE_BUFFER_SIZE];
        }
        return writeBuffer;
    }
}
