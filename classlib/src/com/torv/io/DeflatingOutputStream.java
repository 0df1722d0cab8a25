package com.torv.io;

import com.torv.vm.heap.Finalizable;
import java.io.IOException;
import java.io.OutputStream;

/**
 * Compresses what is written into raw deflate data (no zlib header) on a
 * target stream, through a native zlib stream (the compiled-image writer's
 * body). flush ends the bytes so far with a full flush; close finishes the
 * deflate stream and frees the native one, and leaves the target open.
 * position is the number of compressed bytes written.
 *
 * A native step that answers an error (-1) or anything but 0 and 1 raises
 * IOException "deflate failed": the data written is then incomplete.
 */
public class DeflatingOutputStream extends SeekableOutputStream implements Finalizable {
    private static final int BUFFER = 256;
    private static final int NO_FLUSH = 0;
    private static final int FULL_FLUSH = 3;
    private static final int FINISH = 4;
    private static final byte[] NOTHING = new byte[0];

    private final byte[] output = new byte[BUFFER];
    private final OutputStream target;
    /** The native stream's handle, 0 once freed; the natives find it by this name. */
    private int deflater;
    /** Written by the native after each step: bytes taken, compressed bytes given. */
    private int consumed;
    private int produced;
    private int written;
    /** The heap's finalization list runs through this word; it stays the last field. */
    private int __nextFinalized__;

    public DeflatingOutputStream(OutputStream target) throws IOException {
        if (target == null) {
            throw new NullPointerException();
        }
        this.target = target;
        deflater = zipDeflaterCreate();
        if (deflater == 0) {
            throw new IOException("no deflater");
        }
    }

    public void write(byte[] b, int off, int len) throws IOException {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        run(b, off, len, NO_FLUSH);
    }

    public void flush() throws IOException {
        run(NOTHING, 0, 0, FULL_FLUSH);
        target.flush();
    }

    /** Finishes the deflate stream; the target stays open. */
    public void close() throws IOException {
        if (deflater == 0) {
            return;
        }
        try {
            run(NOTHING, 0, 0, FINISH);
        } finally {
            zipDeflaterFree(deflater);
            deflater = 0;
        }
    }

    /** Compressed bytes written so far. */
    public int position() {
        return written;
    }

    public int size() {
        return written;
    }

    /** Steps the deflater until the input is taken and the output no longer fills the buffer. */
    private void run(byte[] in, int off, int len, int flush) throws IOException {
        if (deflater == 0) {
            throw new IOException("deflater closed");
        }
        while (true) {
            int result = deflate(in, off, len, output, flush);
            if (result < 0 || result > 1 || consumed < 0 || consumed > len || produced < 0 || produced > BUFFER) {
                throw new IOException("deflate failed");
            }
            off += consumed;
            len -= consumed;
            if (produced > 0) {
                target.write(output, 0, produced);
                written += produced;
            }
            if (produced < BUFFER && (len == 0 || result == 1)) {
                return;
            }
            if (consumed == 0 && produced == 0) {
                throw new IOException("deflate failed");
            }
        }
    }

    /**
     * One native step: 0 to go on, 1 at the stream's end, -1 for an error;
     * sets consumed and produced. Overridable so that a test can stand in
     * for a failing compressor.
     */
    protected int deflate(byte[] in, int off, int len, byte[] out, int flush) {
        return zipDeflate(this, deflater, in, off, len, out, 0, out.length, flush);
    }

    /** Frees the native stream of a deflating stream collected without close. */
    public native void finalize();

    private static native int zipDeflaterCreate();

    private static native void zipDeflaterFree(int handle);

    private static native int zipDeflate(DeflatingOutputStream stream, int handle, byte[] in, int inOff, int inLen,
            byte[] out, int outOff, int outLen, int flush);
}
