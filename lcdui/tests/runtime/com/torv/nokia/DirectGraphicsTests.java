package com.torv.nokia;

import com.torv.midp.lcdui.ImmutableImage;
import com.torv.midp.lcdui.MutableImage;
import com.torv.test.Checks;
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.GraphicsProbe;
import javax.microedition.lcdui.Image;

/**
 * The DirectGraphics natives inside the runtime: the alpha of the colour,
 * ARGB shapes, polygons (even-odd, huge vertices), pixel arrays drawn with
 * every manipulation against the MIDP transform of the same manipulation,
 * 4444 transparency, reading the surface back, and the refusals.
 */
public final class DirectGraphicsTests {
    private static final String IAE = "java.lang.IllegalArgumentException";
    private static final String NPE = "java.lang.NullPointerException";
    private static final String AIOOBE = "java.lang.ArrayIndexOutOfBoundsException";
    private static final int WHITE = 0xFFF8FCF8;
    private static final int RED = 0xFFF80000;

    public static int run() {
        Checks c = new Checks("direct graphics");
        colourAlpha(c);
        shapes(c);
        polygons(c);
        manipulations(c);
        pixelArrays(c);
        readingBack(c);
        regions(c);
        return c.finish();
    }

    static MutableImage white(int w, int h) {
        return new MutableImage(w, h);
    }

    static NokiaGraphicsImpl on(Image image, int w, int h) {
        return new NokiaGraphicsImpl(GraphicsProbe.on(image, w, h));
    }

    private static void colourAlpha(Checks c) {
        MutableImage image = white(2, 1);
        Graphics g = GraphicsProbe.on(image, 2, 1);
        NokiaGraphicsImpl d = new NokiaGraphicsImpl(g);
        GraphicsProbe.setColor(g, 0xFF0000);
        c.equal(0x80, d.setColorAlpha(g, 0x180), "the alpha byte answered");
        c.equal(0x80FF0000, GraphicsProbe.color(g), "the alpha byte in the colour word");
        g.fillRect(0, 0, 1, 1);
        int half = GraphicsProbe.pixel(image, 0, 0);
        int green = (half >> 8) & 0xFF;
        c.check((half & 0xFF0000) == 0xF80000 && green > 0x70 && green < 0x90, "red over white at half strength");
        c.equal(0, d.getAlphaComponent(), "a wrapper's own alpha is set by its Java side");
        c.equal(565, d.getNativePixelFormat(), "the native pixel format");
    }

    private static void shapes(Checks c) {
        MutableImage image = white(8, 8);
        NokiaGraphicsImpl d = on(image, 8, 8);
        d.drawTriangle(1, 1, 6, 1, 1, 6, 0x00FF0000);
        d.fillTriangle(1, 1, 6, 1, 1, 6, 0x00FF0000);
        c.equal(WHITE, GraphicsProbe.pixel(image, 1, 1), "alpha 0 draws nothing");
        d.drawTriangle(1, 1, 6, 1, 1, 6, 0x01FF0000);
        c.equal(RED, GraphicsProbe.pixel(image, 1, 1), "alpha 1 draws an opaque outline");
        c.equal(WHITE, GraphicsProbe.pixel(image, 2, 2), "an outline leaves the inside");
        d.fillTriangle(1, 1, 6, 1, 1, 6, 0x010000FF);
        c.equal(0xFF0000F8, GraphicsProbe.pixel(image, 2, 2), "a filled triangle, opaque");
        Graphics g = GraphicsProbe.on(image, 8, 8);
        GraphicsProbe.translate(g, 3, 3);
        new NokiaGraphicsImpl(g).fillTriangle(0, 0, 2, 0, 0, 2, 0xFF00FF00);
        c.equal(0xFF00FC00, GraphicsProbe.pixel(image, 3, 3), "shapes are translated");
    }

    private static void polygons(Checks c) {
        final NokiaGraphicsImpl none = on(white(4, 4), 4, 4);
        final int[] xs = {0, 3, 3};
        final int[] ys = {0, 0, 3};
        Object[][] refused = {
            {NPE, null, xs, new Integer(0), new Integer(3)},
            {NPE, xs, null, new Integer(0), new Integer(3)},
            {AIOOBE, xs, ys, new Integer(-1), new Integer(2)},
            {AIOOBE, xs, ys, new Integer(1), new Integer(3)},
            {AIOOBE, xs, ys, new Integer(Integer.MAX_VALUE), new Integer(2)},
        };
        for (int i = 0; i < refused.length; i++) {
            final Object[] k = refused[i];
            for (int fill = 0; fill < 2; fill++) {
                final boolean filled = fill == 1;
                c.throwsExactly((String) k[0], new Checks.Attempt() {
                    public void run() {
                        int offset = ((Integer) k[3]).intValue(), n = ((Integer) k[4]).intValue();
                        if (filled) {
                            none.fillPolygon((int[]) k[1], offset, (int[]) k[2], 0, n, 0xFF000000);
                        } else {
                            none.drawPolygon((int[]) k[1], 0, (int[]) k[2], offset, n, 0xFF000000);
                        }
                    }
                }, (filled ? "fillPolygon" : "drawPolygon") + " refusal " + i);
            }
        }
        MutableImage image = white(4, 4);
        NokiaGraphicsImpl d = on(image, 4, 4);
        d.fillPolygon(xs, 0, ys, 0, 0, 0xFF000000);
        d.drawPolygon(xs, 0, ys, 0, -1, 0xFF000000);
        c.equal(WHITE, GraphicsProbe.pixel(image, 2, 1), "no vertices draw nothing");
        // A five-pointed star drawn as one path: its centre is inside twice, so even-odd leaves it out.
        MutableImage star = white(41, 41);
        int[] sx = {20, 32, 1, 39, 8};
        int[] sy = {1, 39, 14, 14, 39};
        on(star, 41, 41).fillPolygon(sx, 0, sy, 0, 5, 0xFF000000);
        c.equal(WHITE, GraphicsProbe.pixel(star, 20, 22), "the star's centre is left out");
        c.equal(0xFF000000, GraphicsProbe.pixel(star, 20, 8), "the star's top point is filled");
        c.equal(0xFF000000, GraphicsProbe.pixel(star, 5, 15), "the star's left point is filled");
        // Vertices at the ends of the int range draw what lies in the clip, and end.
        MutableImage huge = white(4, 4);
        NokiaGraphicsImpl h = on(huge, 4, 4);
        int[] hx = {Integer.MIN_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MIN_VALUE};
        int[] hy = {Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE};
        h.fillPolygon(hx, 0, hy, 0, 4, 0xFF0000FF);
        h.drawPolygon(hx, 0, hy, 0, 4, 0xFF0000FF);
        h.fillTriangle(Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MAX_VALUE, 0, 0, Integer.MAX_VALUE, 0xFF0000FF);
        c.equal(0xFF0000F8, GraphicsProbe.pixel(huge, 1, 1), "a polygon over the whole int range fills the image");
    }

    /** The pixel 565 values of a 3 x 2 source whose every pixel differs. */
    private static final short[] SOURCE = {(short) 0xF800, 0x07E0, 0x001F, (short) 0xFFE0, 0x07FF, (short) 0xF81F};

    private static int colorOf(int p) {
        return 0xFF000000 | ((p >> 11) << 19) | (((p >> 5) & 0x3F) << 10) | ((p & 0x1F) << 3);
    }

    private static void manipulations(Checks c) {
        int[] argb = new int[SOURCE.length];
        for (int i = 0; i < argb.length; i++) {
            argb[i] = colorOf(SOURCE[i] & 0xFFFF);
        }
        ImmutableImage source = new ImmutableImage(3, 2);
        source.fromRGB(argb, 3, 2, false);
        int[] rotations = {0, 90, 180, 270};
        int[] flips = {0, 0x2000, 0x4000, 0x6000};
        // The MIDP transforms of each rotation and flip (none, horizontal, vertical, both).
        int[][] transforms = {{0, 2, 1, 3}, {6, 7, 4, 5}, {3, 1, 2, 0}, {5, 4, 7, 6}};
        for (int r = 0; r < 4; r++) {
            for (int f = 0; f < 4; f++) {
                int manipulation = rotations[r] | flips[f];
                MutableImage drawn = white(4, 4);
                on(drawn, 4, 4).drawPixels(SOURCE, false, 0, 3, 0, 0, 3, 2, manipulation, 565);
                MutableImage expected = white(4, 4);
                GraphicsProbe.on(expected, 4, 4).drawRegion(source, 0, 0, 3, 2, transforms[r][f], 0, 0,
                        Graphics.TOP | Graphics.LEFT);
                boolean same = true;
                for (int y = 0; y < 4; y++) {
                    for (int x = 0; x < 4; x++) {
                        same &= GraphicsProbe.pixel(drawn, x, y) == GraphicsProbe.pixel(expected, x, y);
                    }
                }
                c.check(same, "manipulation 0x" + Integer.toHexString(manipulation) + " is transform "
                        + transforms[r][f]);
            }
        }
        MutableImage turned = white(4, 4);
        on(turned, 4, 4).drawPixels(SOURCE, false, 0, 3, 0, 0, 3, 2, 90, 565);
        c.equal(colorOf(0x001F), GraphicsProbe.pixel(turned, 0, 0), "rotation 90 puts the top-right pixel top-left");
    }

    private static void pixelArrays(Checks c) {
        MutableImage image = white(3, 1);
        NokiaGraphicsImpl d = on(image, 3, 1);
        short[] nibbles = {0x0F00, (short) 0xFF00, (short) 0x80F0};
        d.drawPixels(nibbles, true, 0, 3, 0, 0, 3, 1, 0, 4444);
        c.equal(WHITE, GraphicsProbe.pixel(image, 0, 0), "alpha nibble 0 draws nothing");
        c.equal(0xFFF00000, GraphicsProbe.pixel(image, 1, 0), "alpha nibble 15 draws opaque 0xF000");
        int mixed = GraphicsProbe.pixel(image, 2, 0);
        c.check(mixed != WHITE && mixed != 0xFF00F000, "alpha nibble 8 blends");
        d.drawPixels(nibbles, false, 0, 3, 0, 0, 3, 1, 0, 444);
        c.equal(0xFFF00000, GraphicsProbe.pixel(image, 0, 0), "without transparency every pixel is opaque");
        final NokiaGraphicsImpl none = on(white(2, 2), 2, 2);
        final short[] four = new short[4];
        Object[][] refused = {
            {IAE, four, new int[] {0, 2, 2, 2, 0, 888}}, {IAE, four, new int[] {0, 2, -1, 2, 0, 565}},
            {IAE, four, new int[] {0, 2, 2, 2, 45, 565}}, {IAE, four, new int[] {0, 2, 2, 2, 0x8000, 565}},
            {IAE, four, new int[] {0, 2, 2, 2, -1, 565}}, {IAE, null, new int[] {0, 2, 2, 2, 0, 1}},
            {NPE, null, new int[] {0, 2, 2, 2, 0, 565}}, {AIOOBE, four, new int[] {-1, 2, 2, 2, 0, 565}},
            {AIOOBE, four, new int[] {0, -1, 2, 2, 0, 565}}, {AIOOBE, four, new int[] {5, 0, 0, 0, 0, 565}},
            {AIOOBE, four, new int[] {1, 2, 2, 2, 0, 565}},
            {AIOOBE, four, new int[] {0, 65536, 1, 65537, 0, 565}},
        };
        for (int i = 0; i < refused.length; i++) {
            final short[] pixels = (short[]) refused[i][1];
            final int[] a = (int[]) refused[i][2];
            c.throwsExactly((String) refused[i][0], new Checks.Attempt() {
                public void run() {
                    none.drawPixels(pixels, false, a[0], a[1], 0, 0, a[2], a[3], a[4], a[5]);
                }
            }, "drawPixels refusal " + i);
        }
        none.drawPixels(four, false, 4, 0, 0, 0, 0, 0, 0, 565);
        c.pass();
    }

    private static void readingBack(Checks c) {
        MutableImage image = white(2, 1);
        Graphics g = GraphicsProbe.on(image, 2, 1);
        g.fillRect(1, 0, 1, 1);
        NokiaGraphicsImpl d = new NokiaGraphicsImpl(g);
        short[] shorts = new short[2];
        d.getPixels(shorts, 0, 2, 0, 0, 2, 1, 4444);
        c.equal(0xFFFF, shorts[0] & 0xFFFF, "4444 of white");
        c.equal(0xF000, shorts[1] & 0xFFFF, "4444 of black");
        d.getPixels(shorts, 0, 2, 0, 0, 2, 1, 444);
        c.equal(0x0FFF, shorts[0] & 0xFFFF, "444 of white");
        c.equal(0, shorts[1], "444 of black");
        d.getPixels(shorts, 0, 2, 0, 0, 2, 1, 565);
        c.equal(0xFFFF, shorts[0] & 0xFFFF, "565 as it is");
        int[] ints = new int[3];
        d.getPixels(ints, 0, 3, 0, 0, 2, 1, 8888);
        c.equal(0xFFF8FCF8, ints[0], "8888 of white is opaque");
        d.getPixels(ints, 0, 3, 0, 0, 2, 1, 888);
        c.equal(0x00F8FCF8, ints[0], "888 of white");
        ints[2] = 7;
        d.getPixels(ints, 0, 3, 1, 0, 2, 1, 8888);
        c.check(ints[0] == 0xFF000000 && ints[1] == 0, "outside the surface answers 0");
        c.equal(7, ints[2], "nothing past the region is written");
        final NokiaGraphicsImpl r = d;
        final int[] one = new int[1];
        Object[][] refused = {
            {IAE, new int[] {0, 1, 0, 0, 1, 1, 565}}, {IAE, new int[] {0, 1, -1, 0, 1, 1, 888}},
            {IAE, new int[] {0, 1, 0, -1, 1, 1, 888}}, {IAE, new int[] {0, 1, 0, 0, -1, 1, 888}},
            {AIOOBE, new int[] {-1, 1, 0, 0, 1, 1, 888}}, {AIOOBE, new int[] {0, 1, 0, 0, 2, 1, 888}},
            {AIOOBE, new int[] {0, 65536, 0, 0, 1, 65537, 888}},
        };
        for (int i = 0; i < refused.length; i++) {
            final int[] a = (int[]) refused[i][1];
            c.throwsExactly((String) refused[i][0], new Checks.Attempt() {
                public void run() {
                    r.getPixels(one, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
                }
            }, "getPixels refusal " + i);
        }
        c.throwsExactly(NPE, new Checks.Attempt() {
            public void run() {
                r.getPixels((short[]) null, 0, 1, 0, 0, 1, 1, 565);
            }
        }, "getPixels into no array");
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                r.getPixels(new short[1], 0, 1, 0, 0, 1, 1, 888);
            }
        }, "getPixels into short[] as 888");
    }

    private static void regions(Checks c) {
        final MutableImage image = white(4, 4);
        Graphics g = GraphicsProbe.on(image, 4, 4);
        g.fillRect(0, 0, 1, 1);
        final NokiaGraphicsImpl d = new NokiaGraphicsImpl(g);
        d.drawRegionManipulated(image, 0, 0, 4, 4, 3, 0, 0, Graphics.TOP | Graphics.LEFT);
        c.equal(0xFF000000, GraphicsProbe.pixel(image, 0, 0), "an image onto its own surface is not drawn");
        MutableImage target = white(4, 4);
        new NokiaGraphicsImpl(GraphicsProbe.on(target, 4, 4)).drawRegionManipulated(image, 0, 0, 4, 4, 3, 0, 0,
                Graphics.TOP | Graphics.LEFT);
        c.equal(0xFF000000, GraphicsProbe.pixel(target, 3, 3), "the region turned by 180 degrees");
        int[][] refused = {{-1, 0, 1, 1, 0, 20}, {0, 0, 5, 1, 0, 20}, {0, 0, 1, 1, 8, 20}, {0, 0, 1, 1, 0, 64 | 4}};
        for (int i = 0; i < refused.length; i++) {
            final int[] a = refused[i];
            c.throwsExactly(IAE, new Checks.Attempt() {
                public void run() {
                    d.drawRegionManipulated(image, a[0], a[1], a[2], a[3], a[4], 0, 0, a[5]);
                }
            }, "drawRegionManipulated refusal " + i);
        }
        c.throwsExactly(NPE, new Checks.Attempt() {
            public void run() {
                d.drawRegionManipulated(null, 0, 0, 1, 1, 0, 0, 0, 20);
            }
        }, "drawRegionManipulated of no image");
    }
}
