package com.torv.loader.image;

/**
 * The integrity code of a compiled image: HMAC-SHA-256 (RFC 2104) under the
 * device's image key, over
 *
 * <pre>
 * 4 bytes    length of the image's path in UTF-8 bytes, big-endian
 * n bytes    the path, UTF-8
 * 24 bytes   header words 0-5
 * ...        every byte of the file after the header, up to the code itself
 * 4 bytes    header word 6, the trailer offset
 * </pre>
 *
 * The trailer offset is known only when the file is complete, so it is
 * taken last: writer and reader both feed the bytes in the order they meet
 * them, once. The path binds the image to the suite it was made for, so a
 * copy under another suite's name fails.
 */
public final class ImageMac {
    /** Bytes of the code, the last of the file. */
    public static final int SIZE = 32;

    private final Sha256 inner = new Sha256();
    private final byte[] outerPad = new byte[64];

    public ImageMac(byte[] key, String path) {
        if (key == null || key.length == 0) {
            throw new IllegalArgumentException("no image key");
        }
        byte[] k = key;
        if (k.length > 64) {
            Sha256 hash = new Sha256();
            hash.update(k, 0, k.length);
            k = hash.digest();
        }
        byte[] innerPad = new byte[64];
        for (int i = 0; i < 64; i++) {
            byte b = i < k.length ? k[i] : 0;
            innerPad[i] = (byte) (b ^ 0x36);
            outerPad[i] = (byte) (b ^ 0x5C);
        }
        inner.update(innerPad, 0, 64);
        byte[] name = utf8(path);
        updateInt(name.length);
        update(name, 0, name.length);
    }

    public void update(byte[] bytes, int offset, int count) {
        inner.update(bytes, offset, count);
    }

    public void updateInt(int value) {
        byte[] b = {(byte) (value >>> 24), (byte) (value >>> 16), (byte) (value >>> 8), (byte) value};
        inner.update(b, 0, 4);
    }

    /** The code of everything fed. */
    public byte[] finish() {
        byte[] innerDigest = inner.digest();
        Sha256 outer = new Sha256();
        outer.update(outerPad, 0, 64);
        outer.update(innerDigest, 0, innerDigest.length);
        return outer.digest();
    }

    /** Compares two codes in time that does not depend on where they differ. */
    public static boolean same(byte[] a, int aOffset, byte[] b) {
        if (aOffset < 0 || a.length - aOffset < SIZE || b.length != SIZE) {
            return false;
        }
        int difference = 0;
        for (int i = 0; i < SIZE; i++) {
            difference |= a[aOffset + i] ^ b[i];
        }
        return difference == 0;
    }

    /** UTF-8 of a path (each UTF-16 unit on its own, as surrogates pass). */
    static byte[] utf8(String s) {
        int n = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            n += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        byte[] out = new byte[n];
        int o = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                out[o++] = (byte) c;
            } else if (c < 0x800) {
                out[o++] = (byte) (0xC0 | c >> 6);
                out[o++] = (byte) (0x80 | (c & 0x3F));
            } else {
                out[o++] = (byte) (0xE0 | c >> 12);
                out[o++] = (byte) (0x80 | (c >> 6 & 0x3F));
                out[o++] = (byte) (0x80 | (c & 0x3F));
            }
        }
        return out;
    }
}
