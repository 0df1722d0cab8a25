package java.io;

import com.torv.io.CharConv;
import com.torv.io.CharConvLatin1;

/**
 * Chars decoded from a byte stream by a shared converter. The stream
 * buffer is the converter's state between calls (a partial sequence, a
 * pending surrogate); reset clears it, so nothing partial survives.
 */
public class InputStreamReader extends Reader {
    private static final int STREAM_BUFFER_SIZE = 512;

    /** The byte stream; null once closed. */
    private InputStream in;
    /** Null once closed. */
    private CharConv converter;
    private byte[] streamBuffer;
    /** The target of read(); made on its first call. */
    private char[] oneChar;

    public InputStreamReader(InputStream is) {
        this(is, CharConv.getDefaultConverter());
    }

    public InputStreamReader(InputStream is, String enc) throws UnsupportedEncodingException {
        this(is, converterFor(enc));
    }

    private InputStreamReader(InputStream is, CharConv converter) {
        if (is == null) {
            throw new NullPointerException();
        }
        in = is;
        this.converter = converter;
        streamBuffer = new byte[STREAM_BUFFER_SIZE];
    }

    /** NullPointerException for a null name, before any lookup. */
    static CharConv converterFor(String enc) throws UnsupportedEncodingException {
        if (enc == null) {
            throw new NullPointerException();
        }
        return CharConv.getConverter(enc);
    }

    /** IOException "Stream closed" once closed. */
    private void ensureOpen() throws IOException {
        if (in == null) {
            throw new IOException("Stream closed");
        }
    }

    public int read() throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (oneChar == null) {
                oneChar = new char[1];
            }
            int n = converter.readChars(oneChar, 0, 1, in, null, streamBuffer);
            return n <= 0 ? -1 : oneChar[0];
        }
    }

    public int read(char[] cbuf, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > cbuf.length - len) {
            throw new IndexOutOfBoundsException();
        }
        synchronized (lock) {
            ensureOpen();
            return converter.readChars(cbuf, off, len, in, null, streamBuffer);
        }
    }

    /** Under ISO-8859-1 a char is a byte, so the stream skips by itself. */
    public long skip(long n) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if (converter instanceof CharConvLatin1) {
                if (n < 0) {
                    throw new IllegalArgumentException();
                }
                return in.skip(n);
            }
            return super.skip(n);
        }
    }

    public boolean ready() throws IOException {
        synchronized (lock) {
            ensureOpen();
            return in.available() > 0;
        }
    }

    public boolean markSupported() {
        synchronized (lock) {
            return in != null && in.markSupported();
        }
    }

    /** The limit in chars is passed on as the limit in bytes. */
    public void mark(int readAheadLimit) throws IOException {
        synchronized (lock) {
            if (!markSupported()) {
                throw new IOException();
            }
            in.mark(readAheadLimit);
        }
    }

    public void reset() throws IOException {
        synchronized (lock) {
            ensureOpen();
            in.reset();
            streamBuffer[0] = 0;
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (in != null) {
                InputStream stream = in;
                in = null;
                converter = null;
                stream.close();
            }
        }
    }
}
