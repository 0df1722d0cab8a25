package com.torv.nokia;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/**
 * The Nokia DirectGraphics over a MIDP Graphics: ARGB shapes, 16-bit pixel
 * arrays drawn with a manipulation, the surface read as 16- and 32-bit
 * pixels. The natives draw into the wrapped Graphics' surface with its
 * translation and clip; they read the two fields in place.
 */
public final class NokiaGraphicsImpl {
    /** The alpha byte of the last ARGB colour set on this wrapper. */
    int alpha;
    /** The wrapped Graphics. */
    Graphics graphics;

    public NokiaGraphicsImpl(Graphics graphics) {
        this.graphics = graphics;
    }

    public int getAlphaComponent() {
        return alpha;
    }

    /** Stores alpha in the top byte of the Graphics colour; answers alpha AND 0xFF. */
    native int setColorAlpha(Graphics graphics, int alpha);

    /** The region of image drawn with the MIDP transform at (x, y) with the anchor. */
    native void drawRegionManipulated(Image image, int x, int y, int width, int height, int transform, int xd, int yd,
            int anchor);

    public native void drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argb);

    public native void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int argb);

    public native void drawPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argb);

    public native void fillPolygon(int[] xPoints, int xOffset, int[] yPoints, int yOffset, int nPoints, int argb);

    public native void drawPixels(short[] pixels, boolean transparency, int offset, int scanlength, int x, int y,
            int width, int height, int manipulation, int format);

    public native void getPixels(int[] pixels, int offset, int scanlength, int x, int y, int width, int height,
            int format);

    public native void getPixels(short[] pixels, int offset, int scanlength, int x, int y, int width, int height,
            int format);

    public native int getNativePixelFormat();
}
