package java.io;

/**
 * Text output over a byte stream that never throws: an IOException sets the
 * error flag, which checkError reports. Characters are encoded in the
 * default encoding (String.getBytes) and written through at once, so text
 * and raw bytes keep their order. A line ends with the single byte 0x0A.
 */
public class PrintStream extends OutputStream {
    private boolean trouble;
    /** The underlying stream; null once closed. */
    private OutputStream out;
    /** Set when close starts, so that it runs once. */
    private boolean closing;

    public PrintStream(OutputStream out) {
        if (out == null) {
            throw new NullPointerException();
        }
        this.out = out;
    }

    public synchronized void flush() {
        try {
            open().flush();
        } catch (IOException e) {
            trouble = true;
        }
    }

    public synchronized void close() {
        if (closing) {
            return;
        }
        closing = true;
        try {
            out.close();
        } catch (IOException e) {
            trouble = true;
        }
        out = null;
    }

    /** Flushes while still open, then tells whether any operation failed. */
    public boolean checkError() {
        if (out != null) {
            flush();
        }
        return trouble;
    }

    protected void setError() {
        trouble = true;
    }

    public synchronized void write(int b) {
        try {
            open().write(b);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public synchronized void write(byte[] buf, int off, int len) {
        try {
            open().write(buf, off, len);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void print(boolean b) {
        print(String.valueOf(b));
    }

    public void print(char c) {
        print(String.valueOf(c));
    }

    public void print(int i) {
        print(String.valueOf(i));
    }

    public synchronized void print(char[] s) {
        print(new String(s));
    }

    /** Prints "null" for null. */
    public synchronized void print(String s) {
        byte[] bytes = String.valueOf(s).getBytes();
        write(bytes, 0, bytes.length);
    }

    public void print(Object obj) {
        print(String.valueOf(obj));
    }

    public void println() {
        write('\n');
    }

    public synchronized void println(boolean x) {
        print(x);
        println();
    }

    public synchronized void println(char x) {
        print(x);
        println();
    }

    public synchronized void println(int x) {
        print(x);
        println();
    }

    public synchronized void println(char[] x) {
        print(x);
        println();
    }

    public synchronized void println(String x) {
        print(x);
        println();
    }

    public synchronized void println(Object x) {
        print(x);
        println();
    }

    /** The underlying stream; IOException "Stream closed" once closed. */
    private OutputStream open() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
        return out;
    }
}
