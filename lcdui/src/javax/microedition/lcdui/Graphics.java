package javax.microedition.lcdui;

import com.torv.midp.lcdui.GraphicsContext;

/**
 * Draws into a mutable image. The Java side keeps the drawing state in the
 * fields below; every primitive is a native that reads them in place, so
 * their order and types are part of the natives' layout. Coordinates in the
 * clip fields are absolute (the translation already applied); clipX2 and
 * clipY2 are exclusive.
 */
public class Graphics {
    public static final int HCENTER = 1;
    public static final int VCENTER = 2;
    public static final int LEFT = 4;
    public static final int RIGHT = 8;
    public static final int TOP = 16;
    public static final int BOTTOM = 32;
    public static final int BASELINE = 64;
    public static final int SOLID = 0;
    public static final int DOTTED = 1;

    Object lock;
    int translateX;
    int translateY;
    int clipX1;
    int clipY1;
    int clipX2;
    int clipY2;
    int hardX1;
    int hardY1;
    int hardX2;
    int hardY2;
    /** 0xAARRGGBB; the alpha byte blends every primitive. */
    int color;
    int grayKey;
    int grayValue;
    /** The device pixel of color (colorToPixel). */
    int pixel;
    int strokeStyle;
    Font font;
    int maxWidth;
    int maxHeight;
    /** Written by every drawing native with the buffer it draws into; never read by Java. */
    int targetBuffer;
    /** The image drawn into; null for the screen, which has no surface here. */
    Image destination;
    GraphicsContext contextPool;
    GraphicsContext contextTop;
    boolean screenBehavior;

    Graphics() {
    }

    /** The device pixel of a colour, or of a grey level when grayGiven. */
    static native int colorToPixel(int color, int gray, boolean grayGiven);

    public native void drawLine(int x1, int y1, int x2, int y2);

    public native void fillRect(int x, int y, int width, int height);

    public native void drawRect(int x, int y, int width, int height);

    public native void drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);

    public native void fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);

    public native void fillArc(int x, int y, int width, int height, int startAngle, int arcAngle);

    public native void drawArc(int x, int y, int width, int height, int startAngle, int arcAngle);

    public native void drawString(String str, int x, int y, int anchor);

    public native void drawSubstring(String str, int offset, int len, int x, int y, int anchor);

    public native void drawChar(char character, int x, int y, int anchor);

    public native void drawChars(char[] data, int offset, int length, int x, int y, int anchor);

    public native void drawImage(Image img, int x, int y, int anchor);

    public native void drawRegion(Image src, int xSrc, int ySrc, int width, int height, int transform,
            int xDest, int yDest, int anchor);

    public native void copyArea(int xSrc, int ySrc, int width, int height, int xDest, int yDest, int anchor);

    public native void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);

    public native void drawRGB(int[] rgbData, int offset, int scanlength, int x, int y, int width, int height,
            boolean processAlpha);

    public native int getDisplayColor(int color);
}
