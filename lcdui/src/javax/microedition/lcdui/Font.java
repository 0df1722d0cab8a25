package javax.microedition.lcdui;

/**
 * A font by face, style and size. The text natives read the three int fields
 * in place; baseline and height are the glyph cache's metrics.
 */
public final class Font {
    public static final int FACE_SYSTEM = 0;
    public static final int FACE_MONOSPACE = 32;
    public static final int FACE_PROPORTIONAL = 64;
    public static final int STYLE_PLAIN = 0;
    public static final int STYLE_BOLD = 1;
    public static final int STYLE_ITALIC = 2;
    public static final int STYLE_UNDERLINED = 4;
    public static final int SIZE_MEDIUM = 0;
    public static final int SIZE_SMALL = 8;
    public static final int SIZE_LARGE = 16;
    public static final int FONT_STATIC_TEXT = 0;
    public static final int FONT_INPUT_TEXT = 1;

    int face;
    int style;
    int size;
    int baseline;
    int height;

    Font(int face, int style, int size) {
        this.face = face;
        this.style = style;
        this.size = size;
        initMetrics(face, style, size);
    }

    /** Sets baseline (the ascent) and height (ascent, descent and leading) from the font's metrics. */
    private native void initMetrics(int face, int style, int size);

    /** The advance of ch in pixels. */
    public native int charWidth(char ch);

    /** The sum of the advances of length characters of ch from offset. */
    public native int charsWidth(char[] ch, int offset, int length);

    /** The sum of the advances of the characters of str. */
    public native int stringWidth(String str);

    /** The sum of the advances of len characters of str from offset. */
    public native int substringWidth(String str, int offset, int len);
}
