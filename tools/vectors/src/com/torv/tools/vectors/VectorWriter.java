package com.torv.tools.vectors;

import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Writes one file of test vectors for one operation. The ARM tests read it back
 * with tests/support/vector_file.h.
 *
 * <pre>
 * offset  size  content (all words little-endian)
 *      0     4  magic 0x43455654 ("TVEC")
 *      4     4  format version, 1
 *      8     4  argument words per record
 *     12     4  result words per record
 *     16     4  record count
 *     20   ...  records: argument words, then result words
 * </pre>
 *
 * A long or double takes two words, low word first, exactly as it travels in
 * a register pair on the target.
 */
public final class VectorWriter implements AutoCloseable {
    public static final int MAGIC = 0x43455654;
    public static final int VERSION = 1;

    private final Path path;
    private final Path partial;
    private final OutputStream out;
    private final int argWords;
    private final int resultWords;
    private final int[] record;
    private int filled;
    private int count;

    public VectorWriter(Path dir, String operation, int argWords, int resultWords) throws IOException {
        this.path = dir.resolve(operation + ".vec");
        this.partial = dir.resolve(operation + ".vec.partial");
        this.argWords = argWords;
        this.resultWords = resultWords;
        this.record = new int[argWords + resultWords];
        this.out = new BufferedOutputStream(new FileOutputStream(partial.toFile()), 1 << 16);
        // The count is patched in at close; write the header with a placeholder.
        for (int w : new int[] {MAGIC, VERSION, argWords, resultWords, 0}) {
            writeWord(w);
        }
    }

    public VectorWriter i(int v) { return put(v); }

    public VectorWriter l(long v) { put((int) v); return put((int) (v >>> 32)); }

    public VectorWriter f(float v) { return put(Float.floatToRawIntBits(v)); }

    public VectorWriter d(double v) { return l(Double.doubleToRawLongBits(v)); }

    /** Ends the record under construction; every word of it must have been supplied. */
    public void end() throws IOException {
        if (filled != record.length) {
            throw new IllegalStateException(path + ": record has " + filled + " of " + record.length + " words");
        }
        for (int w : record) {
            writeWord(w);
        }
        filled = 0;
        count++;
    }

    private VectorWriter put(int v) {
        if (filled == record.length) {
            throw new IllegalStateException(path + ": record overflow");
        }
        record[filled++] = v;
        return this;
    }

    private void writeWord(int w) throws IOException {
        out.write(w);
        out.write(w >>> 8);
        out.write(w >>> 16);
        out.write(w >>> 24);
    }

    @Override
    public void close() throws IOException {
        out.close();
        if (filled != 0) {
            throw new IllegalStateException(path + ": unfinished record");
        }
        try (java.io.RandomAccessFile raf = new java.io.RandomAccessFile(partial.toFile(), "rw")) {
            raf.seek(16);
            raf.write(new byte[] {(byte) count, (byte) (count >>> 8), (byte) (count >>> 16), (byte) (count >>> 24)});
        }
        Files.move(partial, path, java.nio.file.StandardCopyOption.REPLACE_EXISTING);
    }
}
