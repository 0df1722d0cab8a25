package com.torv.io;

/**
 * One entry of an archive's central directory. Sizes, CRC and method always
 * come from the central directory, never from the local header, so entries
 * written with data descriptors read like any other.
 */
public final class JarEntry {
    /** The entry name, decoded as UTF-8. */
    public final String name;
    /** The uncompressed size in bytes. */
    public final int size;
    /** Set by whoever consumed the entry (the class files, once compiled): a repack leaves it out. */
    public boolean omit;
    /** 0 stored, 8 deflated; anything else cannot be read. */
    final int method;
    final int crc;
    final int compressedSize;
    final int localHeaderOffset;
    /** The local header's offset in the archive a repack is writing. */
    int newOffset;
    /** Set while a repack writes this deflated entry uncompressed. */
    boolean storedOnRepack;

    JarEntry(String name, int method, int crc, int compressedSize, int size, int localHeaderOffset) {
        this.name = name;
        this.method = method;
        this.crc = crc;
        this.compressedSize = compressedSize;
        this.size = size;
        this.localHeaderOffset = localHeaderOffset;
    }

    public String toString() {
        return name;
    }
}
