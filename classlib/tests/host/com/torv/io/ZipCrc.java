package com.torv.io;

import java.util.zip.CRC32;

/** The JDK's stand-in for the runtime's CRC-32 native. */
final class ZipCrc {
    static int crc32(byte[] data, int offset, int length) {
        CRC32 crc = new CRC32();
        crc.update(data, offset, length);
        return (int) crc.getValue();
    }

    private ZipCrc() {
    }
}
