package com.torv.ams;

import com.torv.io.NativeFile;
import java.io.IOException;
import java.io.OutputStream;

/**
 * The stream through which the manager writes a file: the bytes go to a
 * temporary file beside it, and close flushes that file to the device and
 * moves it over the target in one step. Until then the old file stays as
 * it was, so a crash or a failed write never leaves a truncated or missing
 * file behind. A write that failed, or discard, drops the temporary file
 * and leaves the target untouched.
 */
final class ReplacingOutputStream extends OutputStream {
    private final String target;
    private final String temporary;
    private final byte[] buffer = new byte[1024];
    private int buffered;
    private OutputStream file;
    private boolean failed;
    private boolean closed;

    /** Opens temporary (a left-over one is removed first) for the bytes of target. */
    ReplacingOutputStream(String target, String temporary) throws IOException {
        this.target = target;
        this.temporary = temporary;
        if (NativeFile.getType(temporary) != -1) {
            // A failed delete (a folder with files in it) fails the open below.
            try {
                NativeFile.delete(temporary);
            } catch (IOException e) {
                // reported by the open
            }
        }
        try {
            file = NativeFile.openOutputStream(temporary, NativeFile.WRITE, false);
        } catch (IllegalArgumentException e) {
            throw new IOException("illegal argument: " + target);
        }
    }

    public void write(int b) throws IOException {
        if (buffered == buffer.length) {
            drain();
        }
        checkOpen();
        buffer[buffered++] = (byte) b;
    }

    public void write(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        checkOpen();
        if (len <= buffer.length - buffered) {
            System.arraycopy(b, off, buffer, buffered, len);
            buffered += len;
            return;
        }
        drain();
        try {
            file.write(b, off, len);
        } catch (IOException e) {
            failed = true;
            throw e;
        }
    }

    public void flush() throws IOException {
        drain();
    }

    /** Writes the file out and moves it over the target; a failure leaves the target as it was. */
    public void close() throws IOException {
        if (closed) {
            return;
        }
        try {
            drain();
        } catch (IOException e) {
            // failed is set: the file is dropped below
        }
        closed = true;
        boolean written = !failed;
        try {
            // Closing the file's stream flushes it to the device.
            file.close();
        } catch (IOException e) {
            written = false;
        }
        if (!written) {
            deleteTemporary();
            throw new IOException(target);
        }
        try {
            NativeFile.replace(temporary, target);
        } catch (IOException e) {
            deleteTemporary();
            throw new IOException(target);
        }
    }

    /** Drops what was written; the target stays as it was. */
    void discard() {
        if (closed) {
            return;
        }
        closed = true;
        try {
            file.close();
        } catch (IOException e) {
            // the file goes anyway
        }
        deleteTemporary();
    }

    private void drain() throws IOException {
        checkOpen();
        if (buffered == 0) {
            return;
        }
        int n = buffered;
        buffered = 0;
        try {
            file.write(buffer, 0, n);
        } catch (IOException e) {
            failed = true;
            throw e;
        }
    }

    private void checkOpen() throws IOException {
        if (closed || failed) {
            throw new IOException(target);
        }
    }

    private void deleteTemporary() {
        try {
            NativeFile.delete(temporary);
        } catch (IOException e) {
            // nothing more to do: a later open of the same name removes it
        }
    }
}
