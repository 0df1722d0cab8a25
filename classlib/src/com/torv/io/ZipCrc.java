package com.torv.io;

/** The CRC-32 of ZIP archives, computed by the port's zlib. */
final class ZipCrc {
    /** The CRC-32 of length bytes of data from offset; IndexOutOfBoundsException for a range outside the array. */
    static native int crc32(byte[] data, int offset, int length);

    private ZipCrc() {
    }
}
