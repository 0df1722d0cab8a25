package java.io;

/**
 * Text output over a byte stream that never throws: an IOException sets the
 * error flag, which checkError reports. Once closed, every operation fails
 * inside with IOException "Stream closed" and so only sets the flag.
 *
 * Text (print of a String, a char[] or a char) goes through charOut, a
 * writer in the default encoding over the same stream, which writes its
 * bytes through to out at once, so text and the raw bytes of write keep
 * their order. A line ends with the single byte 0x0A.
 */
public class PrintStream extends OutputStream {
    private boolean trouble;
    /** Encodes text onto out; null once closed. */
    private OutputStreamWriter charOut;
    /** The underlying stream; null once closed. */
    private OutputStream out;
    /** Set when close starts, so that it runs once. */
    private boolean closing;

    public PrintStream(OutputStream out) {
        if (out == null) {
            throw new NullPointerException();
        }
        charOut = new OutputStreamWriter(out);
        this.out = out;
    }

    public synchronized void flush() {
        try {
            open();
            charOut.flush();
        } catch (IOException e) {
            trouble = true;
        }
    }

    /** Closes the writer, and with it out, once and lets go of both; later operations only set the error flag. */
    public synchronized void close() {
        if (closing) {
            return;
        }
        closing = true;
        try {
            charOut.close();
        } catch (IOException e) {
            trouble = true;
        }
        charOut = null;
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

    public synchronized void print(char c) {
        try {
            open();
            charOut.write(c);
        } catch (IOException e) {
            trouble = true;
        }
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
        if (s == null) {
            throw new NullPointerException();
        }
        try {
            open();
            charOut.write(s, 0, s.length);
        } catch (IOException e) {
            trouble = true;
        }
    }

    /** Prints "null" for null. */
    public synchronized void print(String s) {
        try {
            open();
            charOut.write(s == null ? "null" : s);
        } catch (IOException e) {
            trouble = true;
        }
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

    /** The underlying stream; IOException "Stream closed" once closed. */
    private OutputStream open() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
        return out;
    }
}
