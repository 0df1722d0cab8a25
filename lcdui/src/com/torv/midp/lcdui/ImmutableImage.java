package com.torv.midp.lcdui;

import javax.microedition.lcdui.Image;

/**
 * An image made once from data, another image, a region or an RGB array.
 * Its transparency is a colour key in the buffer or the alpha plane here.
 */
public final class ImmutableImage extends Image {
    /** One byte per pixel in row order (0 transparent, 255 opaque), or null. */
    byte[] alpha;

    /** An image whose natives below give it its pixels. */
    public ImmutableImage(int width, int height) {
        super(width, height);
    }

    /** A copy of source's pixels (this image has its size and shares its plane). */
    public native void copyOf(int width, int height, Image source);

    /** The region of source drawn with the transform (this image has the region's size, turned). */
    public native void transformedOf(Image source, int x, int y, int width, int height, int transform);

    /** Pixels from width x height ARGB values; with processAlpha their alpha bytes too. */
    public native void fromRGB(int[] argb, int width, int height, boolean processAlpha);

    /** Decoded image data (PNG, GIF, WBMP, JPEG chosen by its first bytes). */
    public native void decode(byte[] data, int offset, int length);

    /** A system icon: this system has none, so the image stays empty. */
    public static native Image loadIcon(Image image, String name);
}
