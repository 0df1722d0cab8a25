package javax.microedition.lcdui;

/** What tests outside this package need of a Graphics: one drawing on an image, and its colour. */
public final class GraphicsProbe {
    private GraphicsProbe() {
    }

    /** A Graphics drawing in black on image with the clip of size w x h. */
    public static Graphics on(Image image, int w, int h) {
        return GraphicsNativeTests.on(image, w, h);
    }

    public static void setColor(Graphics g, int color) {
        GraphicsNativeTests.setColor(g, color);
    }

    public static int color(Graphics g) {
        return g.color;
    }

    public static void translate(Graphics g, int x, int y) {
        g.translateX = x;
        g.translateY = y;
    }

    public static int pixel(Image image, int x, int y) {
        return GraphicsNativeTests.pixel(image, x, y);
    }
}
