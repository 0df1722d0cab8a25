package com.torv.loader.runtime;

import com.torv.io.NativeFile;
import com.torv.loader.load.SwapRecords;
import java.io.IOException;

/** The loader's swap file: records appended at its end and read back where they lie. */
final class SwapFile implements SwapRecords.Output, SwapRecords.Input {
    private final NativeFile file;
    private int end;

    SwapFile(NativeFile file) {
        this.file = file;
    }

    public int position() {
        return end;
    }

    public void write(byte[] bytes, int offset, int length) throws IOException {
        file.setWritePosition(end);
        file.write(bytes, offset, length);
        end += length;
    }

    public void readFully(int position, byte[] bytes, int offset, int length) throws IOException {
        while (length > 0) {
            int n = file.readAt(position, bytes, offset, length);
            if (n <= 0) {
                throw new IOException("swap file cut short");
            }
            position += n;
            offset += n;
            length -= n;
        }
    }
}
