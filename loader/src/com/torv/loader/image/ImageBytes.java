package com.torv.loader.image;

/**
 * Big-endian reads over bytes held in memory (a header, a relocation block,
 * a trailer); reading past the end is a damaged image.
 */
final class ImageBytes {
    byte[] bytes;
    int position;
    int end;

    ImageBytes(byte[] bytes, int offset, int count) {
        reset(bytes, offset, count);
    }

    void reset(byte[] b, int offset, int count) {
        bytes = b;
        position = offset;
        end = offset + count;
    }

    int remaining() {
        return end - position;
    }

    int readInt() throws ImageFormatException {
        if (end - position < 4) {
            throw ImageFormatException.damaged("image cut short");
        }
        int value = ImageFormat.getInt(bytes, position);
        position += 4;
        return value;
    }

    /** A count of items of itemSize bytes each that must still be there. */
    int readCount(int itemSize, String what) throws ImageFormatException {
        int n = readInt();
        if (n < 0 || n > remaining() / itemSize) {
            throw ImageFormatException.damaged("bad " + what + " count " + n);
        }
        return n;
    }
}
