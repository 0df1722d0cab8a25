package java.io;

/**
 * Text output over a byte stream that never throws: an IOException sets the
 * error flag, which checkError reports. Once closed, every operation fails
 * inside with IOException "Stream closed" and so only sets the flag.
 *
 * Text (print of a String, a char[] or a char) is encoded by writeText in
 * the default encoding and written through to out at once, so text and
 * the raw bytes of write keep their order; writeText is the one place
 * where a character writer over out would take over the encoding. A line
 * ends with the single byte 0x0A.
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

    /** Closes out once and lets go of it; later operations only set the error flag. */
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
        print(b ? "true" : "false");
    }

    public void print(char c) {
        writeText(String.valueOf(c));
    }

    public void print(int i) {
        print(String.valueOf(i));
    }

    public void print(long l) {
        print(String.valueOf(l));
    }

    public void print(float f) {
        print(Float.toString(f));
    }

    public void print(double d) {
        print(Double.toString(d));
    }

    /** NullPointerException for a null array. */
    public synchronized void print(char[] s) {
        writeText(new String(s));
    }

    /** Prints "null" for null. */
    public synchronized void print(String s) {
        writeText(s == null ? "null" : s);
    }

    public void print(Object obj) {
        print(String.valueOf(obj));
    }

    /** The single byte 0x0A. */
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

    public synchronized void println(long x) {
        print(x);
        println();
    }

    public synchronized void println(float x) {
        print(x);
        println();
    }

    public synchronized void println(double x) {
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

    /** Encodes text in the default encoding and writes it through to out. */
    private synchronized void writeText(String text) {
        byte[] bytes = text.getBytes();
        write(bytes, 0, bytes.length);
    }

    /** The underlying stream; IOException "Stream closed" once closed. */
    private OutputStream open() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
        return out;
    }
}
