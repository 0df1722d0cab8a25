package com.torv.io;

import com.torv.vm.heap.Finalizable;
import java.io.IOException;
import java.io.InputStream;

/**
 * Raw deflate data (no zlib header) decompressed through a native zlib
 * stream, from a source stream or from a range of an array. Small requests
 * are served from a 256-byte output buffer; requests of 256 bytes or more
 * are inflated straight into the caller's array, and inside a stored block
 * a source's bytes are read there directly. The native stream lives
 * from construction until close, or until the collector frees a stream that
 * was never closed.
 */
public class InflatingInputStream extends SeekableInputStream implements Finalizable {
    private static final int BUFFER = 256;

    /** Compressed bytes: a buffer of its own for a source, or the caller's array. */
    private byte[] input;
    /** The compressed bytes not yet consumed are input[inputPos, inputEnd). */
    private int inputPos;
    private int inputEnd;
    private final byte[] output = new byte[BUFFER];
    /** The decompressed bytes not yet delivered are output[outputPos, outputEnd). */
    private int outputPos;
    private int outputEnd;
    /** The deflate stream's end was reached. */
    private boolean finished;
    /** Where compressed bytes come from; null for array input and once the source ended. */
    private InputStream source;
    /** The native stream's handle, 0 once freed. */
    private int inflater;
    /** Written by the native after each call: compressed bytes taken, bytes given. */
    private int consumed;
    private int produced;
    /** The last native call filled its output: zlib may hold more without new input. */
    private boolean outputFull;
    /** The heap's finalization list runs through this word; it stays the last field. */
    private int __nextFinalized__;

    /** Inflates what source gives. */
    public InflatingInputStream(InputStream source) throws IOException {
        this.input = new byte[BUFFER];
        this.source = source;
        start();
    }

    /** Inflates the len compressed bytes of data from off. */
    public InflatingInputStream(byte[] data, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > data.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
        this.input = data;
        this.inputPos = off;
        this.inputEnd = off + len;
        start();
    }

    private void start() throws IOException {
        inflater = zipInflaterCreate();
        if (inflater == 0) {
            throw new IOException();
        }
    }

    public int read() throws IOException {
        ensureOpen();
        if (outputPos >= outputEnd) {
            refillOutput(true);
        }
        if (outputPos < outputEnd) {
            return output[outputPos++] & 0xFF;
        }
        if (finished) {
            return -1;
        }
        throw new IOException();
    }

    public int read(byte[] b, int off, int len) throws IOException {
        ensureOpen();
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (len == 0) {
            return 0;
        }
        int total = copyOutput(b, off, len);
        int wanted = len - total;
        if (wanted > 0) {
            boolean blocking = total == 0;
            if (wanted < BUFFER) {
                refillOutput(blocking);
                total += copyOutput(b, off + total, wanted);
            } else {
                total += inflate(b, off + total, wanted, blocking);
            }
        }
        if (total > 0) {
            return total;
        }
        if (finished) {
            return -1;
        }
        throw new IOException();
    }

    /** Closes the source, if still present, and frees the native stream. */
    public void close() throws IOException {
        InputStream s = source;
        source = null;
        try {
            if (s != null) {
                s.close();
            }
        } finally {
            int handle = inflater;
            inflater = 0;
            if (handle != 0) {
                zipInflaterFree(handle);
            }
        }
    }

    /** Frees the native stream of a stream collected without close. */
    public native void finalize();

    private void ensureOpen() throws IOException {
        if (inflater == 0) {
            throw new IOException();
        }
    }

    private int copyOutput(byte[] b, int off, int len) {
        int left = outputEnd - outputPos;
        int n = len < left ? len : left;
        if (n > 0) {
            System.arraycopy(output, outputPos, b, off, n);
            outputPos += n;
        }
        return n;
    }

    private void refillOutput(boolean blocking) throws IOException {
        outputPos = 0;
        outputEnd = 0;
        outputEnd = inflate(output, 0, BUFFER, blocking);
    }

    /**
     * Inflates into b; the bytes produced. Blocking, it goes on until
     * something is produced, the stream ends or the compressed bytes run
     * out (then 0 with the stream unfinished: the data was cut off).
     */
    private int inflate(byte[] b, int off, int len, boolean blocking) throws IOException {
        while (!finished) {
            // Without input zlib can only give output it holds back from a
            // call whose output was full: otherwise read more first, which
            // saves a native call that could do nothing.
            if (inputPos == inputEnd && !outputFull && source != null) {
                // A call that gave no more than it took was probably
                // copying a stored block; coded data expands, and is not
                // asked about at every refill.
                if (b != output && produced <= consumed) {
                    int stored = readStored(b, off, len, blocking);
                    if (stored >= 0) {
                        return stored;
                    }
                }
                if (!refillInput(blocking)) {
                    return 0;
                }
            }
            int result = zipInflate(this, inflater, input, inputPos, inputEnd - inputPos, b, off, len);
            if (result == 1) {
                finished = true;
            } else if (result != 0) {
                throw new IOException("inflate failed");
            }
            inputPos += consumed;
            int made = produced;
            outputFull = made == len;
            if (!finished && made == 0 && inputPos == inputEnd && !refillInput(blocking)) {
                return 0;
            }
            if (made > 0 || !blocking) {
                return made;
            }
        }
        return 0;
    }

    /**
     * Inside a stored block the output is the compressed bytes themselves:
     * they are read from the source straight into the caller's range, as
     * many as the block and the request allow, and zlib passes over them
     * there, instead of a 256-byte input buffer and a native call at a time.
     * The bytes produced (0 when the source has nothing), or -1 when the
     * inflater is not inside a stored block.
     */
    private int readStored(byte[] b, int off, int len, boolean blocking) throws IOException {
        int left = zipInflateStoredLeft(inflater);
        if (left <= 0) {
            return -1;
        }
        InputStream s = source;
        int want = len < left ? len : left;
        if (!blocking) {
            int ready = s.available();
            if (ready <= 0) {
                return 0;
            }
            want = ready < want ? ready : want;
        }
        int n = s.read(b, off, want);
        if (n <= 0) {
            source = null;
            s.close();
            return 0;
        }
        int result = zipInflateStored(this, inflater, b, off, n);
        if (result == 1) {
            finished = true;
        } else if (result != 0) {
            throw new IOException("inflate failed");
        }
        // zlib took every byte given and holds nothing back.
        outputFull = false;
        return produced;
    }

    /** Reads more compressed bytes; whether there are any. */
    private boolean refillInput(boolean blocking) throws IOException {
        inputPos = 0;
        inputEnd = 0;
        InputStream s = source;
        if (s == null) {
            return false;
        }
        int want = BUFFER;
        if (!blocking) {
            int ready = s.available();
            if (ready <= 0) {
                return false;
            }
            want = ready < BUFFER ? ready : BUFFER;
        }
        int n = s.read(input, 0, want);
        if (n <= 0) {
            source = null;
            s.close();
            return false;
        }
        inputEnd = n;
        return true;
    }

    private static native int zipInflaterCreate();

    private static native void zipInflaterFree(int handle);

    private static native int zipInflate(InflatingInputStream stream, int handle, byte[] in, int inOff, int inLen,
            byte[] out, int outOff, int outLen);

    private static native int zipInflateStoredLeft(int handle);

    private static native int zipInflateStored(InflatingInputStream stream, int handle, byte[] b, int off, int len);
}
