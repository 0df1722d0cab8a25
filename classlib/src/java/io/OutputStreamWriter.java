package java.io;

import com.torv.io.CharConv;

/**
 * Chars encoded by a shared converter and written through to a byte
 * stream at once: only a high surrogate that ends a write waits, in the
 * stream buffer, for its low surrogate.
 */
public class OutputStreamWriter extends Writer {
    private static final int STREAM_BUFFER_SIZE = 512;
    private static final int FIRST_CHAR_BUFFER = 8;

    /** The byte stream; null once closed. */
    private OutputStream out;
    private CharConv converter;
    /** The chars of write(int) and write(String, int, int); grown to the longest string, never shrunk. */
    private char[] charBuffer;
    private byte[] streamBuffer;

    public OutputStreamWriter(OutputStream os) {
        this(os, CharConv.getDefaultConverter());
    }

    public OutputStreamWriter(OutputStream os, String enc) throws UnsupportedEncodingException {
        this(os, InputStreamReader.converterFor(enc));
    }

    private OutputStreamWriter(OutputStream os, CharConv converter) {
        if (os == null) {
            throw new NullPointerException();
        }
        out = os;
        this.converter = converter;
        streamBuffer = new byte[STREAM_BUFFER_SIZE];
    }

    /** IOException "Closed." once closed. */
    private void ensureOpen() throws IOException {
        if (out == null) {
            throw new IOException("Closed.");
        }
    }

    public void write(int c) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (charBuffer == null) {
                charBuffer = new char[FIRST_CHAR_BUFFER];
            }
            charBuffer[0] = (char) c;
            converter.writeChars(charBuffer, 0, 1, out, null, streamBuffer);
        }
    }

    public void write(char[] cbuf, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > cbuf.length - len) {
            throw new IndexOutOfBoundsException();
        }
        synchronized (lock) {
            ensureOpen();
            converter.writeChars(cbuf, off, len, out, null, streamBuffer);
        }
    }

    public void write(String str, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > str.length() - len) {
            throw new IndexOutOfBoundsException();
        }
        synchronized (lock) {
            ensureOpen();
            if (len > 0) {
                if (charBuffer == null || charBuffer.length < len) {
                    charBuffer = new char[len > FIRST_CHAR_BUFFER ? len : FIRST_CHAR_BUFFER];
                }
                str.getChars(off, off + len, charBuffer, 0);
                converter.writeChars(charBuffer, 0, len, out, null, streamBuffer);
            }
        }
    }

    public void flush() throws IOException {
        synchronized (lock) {
            ensureOpen();
            out.flush();
        }
    }

    /** Flushes, ends the converter's output ('?' for a dangling high surrogate in UTF-8) and closes the stream. */
    public void close() throws IOException {
        synchronized (lock) {
            if (out != null) {
                flush();
                converter.finishWrite(out, null, streamBuffer[streamBuffer.length - 1] != 0);
                OutputStream stream = out;
                out = null;
                stream.close();
            }
        }
    }
}
