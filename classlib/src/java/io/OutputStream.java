package java.io;

/** A sink of bytes. Subclasses supply write(int); the rest is built on it. */
public abstract class OutputStream {
    public OutputStream() {
    }

    /** Writes the low 8 bits of b. */
    public abstract void write(int b) throws IOException;

    public void write(byte[] b) throws IOException {
        write(b, 0, b.length);
    }

    /** Writes len bytes of b from off, one write(int) each (sign-extended). */
    public void write(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        for (int i = 0; i < len; i++) {
            write(b[off + i]);
        }
    }

    public void flush() throws IOException {
    }

    public void close() throws IOException {
    }
}
