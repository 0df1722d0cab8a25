package com.torv.midp.lcdui;

import javax.microedition.lcdui.Image;

/** The decoders' fixtures, made by natives of the test image, and the pixels they must decode to. */
final class DecodeProbe {
    private DecodeProbe() {
    }

    static native int gifCount();

    static native byte[] gif(int index);

    /** The screen's pixels as getRGB must show them (0 where transparent). */
    static native int[] gifPixels(int index);

    static native int gifWidth(int index);

    /** A JPEG compressed by libjpeg: 1, 3 or 4 components; full means 4:4:4. */
    static native byte[] jpeg(int width, int height, int components, boolean progressive, boolean full);

    /** libjpeg's own decoding of a whole file, as getRGB must show it. */
    static native int[] jpegPixels(byte[] file);

    /**
     * A PNG written by libpng: kind 0 8-bit RGBA, 1 a 4-bit palette with
     * partial alpha, 2 an 8-bit palette with a colour key, 3 16-bit grey with
     * a key, 4 8-bit colour.
     */
    static native byte[] png(int kind, int width, int height, boolean interlaced);

    /** libpng's own 8-bit RGBA decoding of a whole file, as getRGB must show it (0 where transparent). */
    static native int[] pngPixels(byte[] file);

    /** The Image fields a decode sets. */
    static native int width(Image image);

    static native int height(Image image);

    static native int jpegColorSpace(Image image);

    static native int jpegComponents(Image image);
}
