package com.torv.loader.image;

import com.torv.loader.code.SuiteServices;
import java.io.IOException;
import java.io.OutputStream;

/**
 * Streams a compiled suite into its image file ({@link ImageFormat}): the
 * header first, page groups into the deflate stream as the ring fills, the
 * trailer and the integrity code when the suite is finished, then the
 * trailer offset in the header.
 */
public class FileImageSink extends ImageWriterSink {
    private final ImageFile file;
    private final Output out;
    private final OutputStream deflater;
    private final ImageMac mac;
    private final byte[] word = new byte[4];

    /**
     * Writes the header for the built-in image this VM runs; key is the
     * device's image key and path the image's own path, which the code binds.
     */
    public FileImageSink(ImageFile file, Compression compression, byte[] key, String path, int parameter)
            throws IOException {
        this.file = file;
        mac = new ImageMac(key, path);
        out = new Output();
        SuiteServices services = linker.services();
        int[] header = {ImageFormat.MAGIC, services.imageStamp(), services.imageHeaderAddress(), parameter,
            ImageFormat.WORD_4, PAGE_SIZE, 0};
        for (int i = 0; i < header.length; i++) {
            writeInt(out, header[i]);
        }
        deflater = compression.deflating(out);
    }

    void flushPages(int count) throws IOException {
        buildRelocationBlock(count);
        writeInt(deflater, 4 * relocationWords);
        for (int i = 0; i < relocationWords; i++) {
            writeInt(deflater, relocation[i]);
        }
        writeInt(deflater, count);
        for (int k = 0; k < count; k++) {
            int slot = (firstSlot + k) & (RING - 1);
            writeInt(deflater, pageFill[slot]);
            deflater.write((byte[]) pages[slot], 0, pageFill[slot]);
        }
        advanceRing(count);
    }

    /**
     * The finishing step of a compilation: the maps of the pages still held,
     * the suite's strings and classes, then the rest of the file. Answers 0.
     */
    public int finishSuite() throws IOException {
        buildRingMaps();
        linker.emitObjects();
        finishImage();
        return 0;
    }

    /** Writes the last pages, the trailer and the code, and closes the file. */
    public void finishImage() throws IOException {
        int totalPages = (placedEnd() - VIRTUAL_BASE + PAGE_SIZE - 1) >> PAGE_SHIFT;
        int remaining = FIRST_PAGE + totalPages - firstPage;
        if (remaining > 0) {
            flushPages(remaining);
        }
        deflater.close();
        int trailer = out.position;
        writeInt(out, totalPages);
        int symbols = symbolCount();
        writeInt(out, symbols);
        for (int n = 1; n <= symbols; n++) {
            writeInt(out, definedValue(n));
        }
        linker.writeTo(out);
        mac.updateInt(trailer);
        byte[] code = mac.finish();
        file.write(code, 0, code.length);
        ImageFormat.putInt(word, 0, trailer);
        file.writeAt(ImageFormat.TRAILER_OFFSET_AT, word, 0, 4);
        file.close();
    }

    static void writeInt(OutputStream s, int value) throws IOException {
        s.write(value >>> 24);
        s.write(value >>> 16);
        s.write(value >>> 8);
        s.write(value);
    }

    /** The file's bytes in order, fed to the code as they go, all but the trailer offset. */
    private final class Output extends OutputStream {
        int position;
        private final byte[] one = new byte[1];

        public void write(int b) throws IOException {
            one[0] = (byte) b;
            write(one, 0, 1);
        }

        public void write(byte[] bytes, int offset, int count) throws IOException {
            file.write(bytes, offset, count);
            int end = position + count;
            int skipFrom = ImageFormat.TRAILER_OFFSET_AT;
            int skipTo = ImageFormat.TRAILER_OFFSET_AT + 4;
            if (end <= skipFrom || position >= skipTo) {
                mac.update(bytes, offset, count);
            } else {
                for (int i = 0; i < count; i++) {
                    int at = position + i;
                    if (at < skipFrom || at >= skipTo) {
                        mac.update(bytes, offset + i, 1);
                    }
                }
            }
            position = end;
        }
    }
}
