package com.torv.loader.image;

/**
 * The stored form of a compiled image. All ints are big-endian.
 *
 * <pre>
 * header, 28 bytes, at 0:
 *   0  magic 0xCAFEB00B
 *   4  identity stamp of the built-in image
 *   8  address of the built-in image's header
 *  12  writer parameter (0 for suite images)
 *  16  0x64000000
 *  20  8192, the page size
 *  24  file offset t of the trailer
 *
 * body, at 28: one raw deflate stream of page groups
 *   int L, then L bytes of relocations: four sections (in-image, symbol,
 *       absolute, statics), each an int n and n pairs (int key, int first word)
 *   int P (1 to 8), then P times: int fill, fill bytes of the page from its start
 *   pages ascending from 0 (virtual address 0x40000000 + 8192 * page)
 *
 * trailer, at t:
 *   int total pages; int symbol count S; S ints: values of symbols 1 .. S
 *   the image linker's part (strings carried here, monitors, statics sizes,
 *   intern heads, maps, class array, 0)
 *
 * code, the last 32 bytes: HMAC-SHA-256 of the path and the file ({@link ImageMac})
 * </pre>
 */
public final class ImageFormat {
    public static final int MAGIC = 0xCAFEB00B;
    public static final int HEADER_SIZE = 28;
    public static final int WORD_4 = 0x64000000;
    public static final int TRAILER_OFFSET_AT = 24;
    /** Pages in one group at most: the ring. */
    public static final int GROUP_PAGES = 8;

    static void putInt(byte[] b, int at, int value) {
        b[at] = (byte) (value >>> 24);
        b[at + 1] = (byte) (value >>> 16);
        b[at + 2] = (byte) (value >>> 8);
        b[at + 3] = (byte) value;
    }

    static int getInt(byte[] b, int at) {
        return b[at] << 24 | (b[at + 1] & 0xFF) << 16 | (b[at + 2] & 0xFF) << 8 | (b[at + 3] & 0xFF);
    }

    private ImageFormat() {
    }
}
