package com.torv.io;

import java.io.IOException;

/** A whole file of the device root, read through the file natives. */
final class InflateFile {
    static byte[] read(String path) throws IOException {
        int size = NativeFile.fileLength(path);
        NativeFile file = new NativeFile(path);
        if (size < 0 || NativeFile.fileOpen(file, 1) != 0) {
            throw new IOException("cannot open " + path);
        }
        byte[] data = new byte[size];
        int at = 0;
        while (at < size) {
            int n = NativeFile.fileRead(file.handle, data, at, size - at);
            if (n <= 0) {
                break;
            }
            at += n;
        }
        NativeFile.fileClose(file.handle);
        file.nativeOpen = false;
        if (at != size) {
            throw new IOException("short read of " + path);
        }
        return data;
    }

    private InflateFile() {
    }
}
