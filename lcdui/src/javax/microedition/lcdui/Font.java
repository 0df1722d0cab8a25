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
    }
}
