package com.torv.io;

/**
 * The files kernel: 2048 blocks of 4 KB written to a file of the device
 * root through the file natives, read back and checksummed, 4 rounds; the
 * file is deleted at the end. Same work as bench/c/files.c.
 */
public final class FileBench {
    private static final String PATH = "/bench-files.bin";
    private static final int BLOCK = 4096;
    private static final int BLOCKS = 2048;
    private static final int ROUNDS = 4;

    public static int run() {
        byte[] block = new byte[BLOCK];
        int sum = 0;
        for (int round = 0; round < ROUNDS; round++) {
            NativeFile file = new NativeFile(PATH);
            if (NativeFile.fileOpen(file, 3) != 0) {
                return -1;
            }
            for (int b = 0; b < BLOCKS; b++) {
                for (int i = 0; i < BLOCK; i += 256) {
                    block[i] = (byte) (b + i + round);
                }
                if (NativeFile.fileWrite(file.handle, block, 0, BLOCK) != BLOCK) {
                    return -2;
                }
            }
            NativeFile.fileSeek(file.handle, 0);
            for (int b = 0; b < BLOCKS; b++) {
                if (NativeFile.fileRead(file.handle, block, 0, BLOCK) != BLOCK) {
                    return -3;
                }
                for (int i = 0; i < BLOCK; i += 256) {
                    sum = sum * 31 + block[i];
                }
            }
            NativeFile.fileClose(file.handle);
        }
        NativeFile.fileDelete(PATH);
        return sum;
    }

    private FileBench() {
    }
}
