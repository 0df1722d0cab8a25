package javax.microedition.lcdui;

import com.torv.midp.lcdui.MutableImage;
import com.torv.test.Checks;

/**
 * The Graphics natives inside the runtime: their argument checks and the
 * exceptions they raise, as tables; the colour mapping; that fills are solid
 * under a dotted stroke; and that a Graphics without a destination draws
 * nothing. The drawing state is set in the fields directly.
 */
public final class GraphicsNativeTests {
    private static final String IAE = "java.lang.IllegalArgumentException";
    private static final String NPE = "java.lang.NullPointerException";
    private static final String AIOOBE = "java.lang.ArrayIndexOutOfBoundsException";
    private static final String SIOOBE = "java.lang.StringIndexOutOfBoundsException";
    private static final String ISE = "java.lang.IllegalStateException";

    private static final int WHITE = 0xFFF8FCF8;
    private static final int BLACK = 0xFF000000;

    public static int run() {
        Checks c = new Checks("graphics natives");
        anchors(c);
        nullArguments(c);
        textRanges(c);
        regionChecks(c);
        copyAreaChecks(c);
        rgbChecks(c);
        strokes(c);
        colours(c);
        targets(c);
        forgedRecords(c);
        return c.finish();
    }

    /** A Graphics drawing in black on image (null for none) with the clip of size w x h. */
    static Graphics on(Image image, int w, int h) {
        Graphics g = new Graphics();
        g.lock = new Object();
        g.destination = image;
        g.clipX2 = w;
        g.clipY2 = h;
        g.maxWidth = w;
        g.maxHeight = h;
        g.font = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        setColor(g, 0xFF000000);
        return g;
    }

    static Graphics on(Image image) {
        return on(image, image.width, image.height);
    }

    static void setColor(Graphics g, int color) {
        g.color = color;
        g.pixel = Graphics.colorToPixel(color, 0, false);
    }

    static int pixel(Image image, int x, int y) {
        int[] one = new int[1];
        image.getRGB(one, 0, 1, x, y, 1, 1);
        return one[0];
    }

    /** Anchors: accepted by image natives (BASELINE refused) and text natives (VCENTER refused). */
    private static void anchors(Checks c) {
        int[] anchor = {0, Graphics.TOP | Graphics.LEFT, Graphics.HCENTER | Graphics.VCENTER,
            Graphics.BASELINE | Graphics.LEFT, Graphics.BOTTOM | Graphics.RIGHT, Graphics.VCENTER | Graphics.RIGHT,
            Graphics.LEFT | Graphics.RIGHT | Graphics.TOP, Graphics.TOP, Graphics.LEFT, 128, 128 | 20, -1,
            Graphics.TOP | Graphics.BOTTOM | Graphics.LEFT, Graphics.HCENTER | Graphics.BASELINE};
        boolean[] image = {true, true, true, false, true, true, false, false, false, false, false, false, false,
            false};
        boolean[] text = {true, true, false, true, true, false, false, false, false, false, false, false, false,
            true};
        final MutableImage source = new MutableImage(2, 2);
        final Graphics screen = on(null, 10, 10);
        final Graphics drawn = on(new MutableImage(4, 4));
        for (int i = 0; i < anchor.length; i++) {
            final int a = anchor[i];
            expect(c, image[i] ? null : IAE, new Checks.Attempt() {
                public void run() {
                    drawn.drawImage(source, 1, 1, a);
                }
            }, "drawImage anchor " + a);
            expect(c, image[i] ? null : IAE, new Checks.Attempt() {
                public void run() {
                    drawn.drawRegion(source, 0, 0, 1, 1, 0, 1, 1, a);
                }
            }, "drawRegion anchor " + a);
            expect(c, text[i] ? null : IAE, new Checks.Attempt() {
                public void run() {
                    screen.drawString("ab", 0, 0, a);
                }
            }, "drawString anchor " + a);
            expect(c, text[i] ? null : IAE, new Checks.Attempt() {
                public void run() {
                    screen.drawChar('a', 0, 0, a);
                }
            }, "drawChar anchor " + a);
        }
    }

    private static void nullArguments(Checks c) {
        final Graphics g = on(new MutableImage(4, 4));
        Checks.Attempt[] attempts = {
            new Checks.Attempt() { public void run() { g.drawString(null, 0, 0, 0); } },
            new Checks.Attempt() { public void run() { g.drawSubstring(null, 0, 0, 0, 0, 0); } },
            new Checks.Attempt() { public void run() { g.drawChars(null, 0, 0, 0, 0, 0); } },
            new Checks.Attempt() { public void run() { g.drawImage(null, 0, 0, 0); } },
            new Checks.Attempt() { public void run() { g.drawRegion(null, 0, 0, 1, 1, 0, 0, 0, 0); } },
            new Checks.Attempt() { public void run() { g.drawRGB(null, 0, 1, 0, 0, 0, 0, false); } },
            // The null test comes before the anchor's.
            new Checks.Attempt() { public void run() { g.drawString(null, 0, 0, Graphics.VCENTER); } },
        };
        for (int i = 0; i < attempts.length; i++) {
            c.throwsExactly(NPE, attempts[i], "null argument " + i);
        }
    }

    /** drawSubstring and drawChars against "abc": offset, len, whether refused; the range test precedes the anchor's. */
    private static void textRanges(Checks c) {
        int[] offset = {0, 3, 0, -1, 4, 0, 1, 2, Integer.MAX_VALUE, 1};
        int[] length = {3, 0, 0, 1, 0, -1, 3, 2, 1, Integer.MAX_VALUE};
        boolean[] refused = {false, false, false, true, true, true, true, true, true, true};
        final Graphics g = on(null, 10, 10);
        final char[] chars = {'a', 'b', 'c'};
        for (int i = 0; i < offset.length; i++) {
            final int o = offset[i];
            final int n = length[i];
            expect(c, refused[i] ? SIOOBE : null, new Checks.Attempt() {
                public void run() {
                    g.drawSubstring("abc", o, n, 0, 0, 0);
                }
            }, "drawSubstring " + o + ", " + n);
            expect(c, refused[i] ? AIOOBE : IAE, new Checks.Attempt() {
                public void run() {
                    g.drawChars(chars, o, n, 0, 0, Graphics.VCENTER);
                }
            }, "drawChars " + o + ", " + n + " with a refused anchor");
        }
        // Nothing to draw on an image: no failure.
        final Graphics drawn = on(new MutableImage(4, 4));
        expect(c, null, new Checks.Attempt() {
            public void run() {
                drawn.drawSubstring("abc", 3, 0, 0, 0, 0);
            }
        }, "drawSubstring at the end, length 0");
    }

    /** drawRegion's refusals: xs, ys, w, h, transform, anchor. */
    private static void regionChecks(Checks c) {
        int[][] cases = {
            {0, 0, 4, 3, 0, 0},
            {0, 0, 4, 3, 7, 20},
            {-1, 0, 1, 1, 0, 0},
            {0, -1, 1, 1, 0, 0},
            {0, 0, -1, 1, 0, 0},
            {0, 0, 1, -1, 0, 0},
            {0, 0, 1, 1, 8, 0},
            {0, 0, 1, 1, -1, 0},
            {0, 0, 1, 1, 0, Graphics.BASELINE | Graphics.LEFT},
            {1, 0, 4, 1, 0, 0},
            {0, 1, 1, 3, 0, 0},
            {1, 0, Integer.MAX_VALUE, 1, 0, 0},
            {0, 1, 1, Integer.MAX_VALUE, 0, 0},
        };
        boolean[] refused = {false, false, true, true, true, true, true, true, true, true, true, true, true};
        final MutableImage source = new MutableImage(4, 3);
        final Graphics g = on(new MutableImage(8, 8));
        final Graphics none = on(null, 8, 8);
        for (int i = 0; i < cases.length; i++) {
            final int[] k = cases[i];
            expect(c, refused[i] ? IAE : null, new Checks.Attempt() {
                public void run() {
                    g.drawRegion(source, k[0], k[1], k[2], k[3], k[4], 2, 2, k[5]);
                }
            }, "drawRegion case " + i);
            expect(c, refused[i] ? IAE : null, new Checks.Attempt() {
                public void run() {
                    none.drawRegion(source, k[0], k[1], k[2], k[3], k[4], 2, 2, k[5]);
                }
            }, "drawRegion without a destination, case " + i);
        }
        final Graphics self = on(source);
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                self.drawRegion(source, 0, 0, 1, 1, 0, 2, 2, 0);
            }
        }, "drawRegion of the image drawn into");
    }

    private static void copyAreaChecks(Checks c) {
        final Graphics none = on(null, 8, 8);
        c.throwsExactly(ISE, new Checks.Attempt() {
            public void run() {
                none.copyArea(0, 0, 1, 1, 2, 2, 0);
            }
        }, "copyArea without a destination");
        final Graphics screen = on(new MutableImage(8, 8));
        screen.screenBehavior = true;
        c.throwsExactly(ISE, new Checks.Attempt() {
            public void run() {
                screen.copyArea(0, 0, 1, 1, 2, 2, 0);
            }
        }, "copyArea on a screen Graphics");
        MutableImage image = new MutableImage(8, 8);
        Graphics g = on(image);
        g.fillRect(0, 0, 2, 2);
        g.copyArea(0, 0, 2, 2, 4, 4, 0);
        c.check(pixel(image, 5, 5) == BLACK && pixel(image, 6, 6) == WHITE && pixel(image, 3, 3) == WHITE,
                "copyArea moves the area");
    }

    private static void rgbChecks(Checks c) {
        final Graphics g = on(new MutableImage(4, 4));
        final int[] rgb = new int[16];
        c.throwsExactly(NPE, new Checks.Attempt() {
            public void run() {
                g.drawRGB(null, 0, 4, 0, 0, 0, 1, false);
            }
        }, "drawRGB null with w 0");
        expect(c, null, new Checks.Attempt() {
            public void run() {
                g.drawRGB(rgb, -100, -7, 0, 0, 0, 5, false);
            }
        }, "drawRGB with w 0 returns before the ranges");
        int[][] cases = {
            {0, 4, 4, 4},
            {1, 4, 4, 4},
            {-1, 4, 1, 1},
            {12, -4, 4, 4},
            {0, 4096, 1, 1048577},
            {15, 1, 2, 1},
        };
        boolean[] refused = {false, true, true, false, true, true};
        for (int i = 0; i < cases.length; i++) {
            final int[] k = cases[i];
            expect(c, refused[i] ? AIOOBE : null, new Checks.Attempt() {
                public void run() {
                    g.drawRGB(rgb, k[0], k[1], 0, 0, k[2], k[3], false);
                }
            }, "drawRGB case " + i);
        }
        MutableImage image = new MutableImage(2, 1);
        int[] values = {0xFF123456, 0x00FFFFFF};
        on(image).drawRGB(values, 0, 2, 0, 0, 2, 1, true);
        c.equal(0xFF103450, pixel(image, 0, 0), "drawRGB writes the opaque value");
        c.equal(WHITE, pixel(image, 1, 0), "drawRGB leaves a transparent value out");
    }

    /** Fills are solid under a dotted stroke, which they leave as it is; outlines are dotted. */
    private static void strokes(Checks c) {
        MutableImage image = new MutableImage(14, 3);
        Graphics g = on(image);
        g.strokeStyle = Graphics.DOTTED;
        g.fillRect(0, 0, 14, 1);
        g.fillRoundRect(0, 2, 14, 1, 0, 0);
        int solid = 0;
        for (int x = 0; x < 14; x++) {
            solid += pixel(image, x, 0) == BLACK ? 1 : 0;
            solid += pixel(image, x, 2) == BLACK ? 1 : 0;
        }
        c.equal(28, solid, "fills under a dotted stroke are solid");
        c.equal(Graphics.DOTTED, g.strokeStyle, "the stroke stays dotted");
        g.drawLine(0, 1, 13, 1);
        StringBuffer dots = new StringBuffer();
        for (int x = 0; x < 14; x++) {
            dots.append(pixel(image, x, 1) == BLACK ? '#' : '.');
        }
        c.equal("####...####...", dots.toString(), "a dotted line writes 0-3 and 7-10");
        g.fillArc(0, 0, 14, 3, 0, 360);
        g.fillTriangle(0, 0, 13, 0, 0, 2);
        c.equal(Graphics.DOTTED, g.strokeStyle, "arcs and triangles keep the stroke");
    }

    private static void colours(Checks c) {
        String depthText = System.getProperty("com.torv.display.depth");
        int depth = depthText == null ? 16 : Integer.parseInt(depthText);
        Graphics g = on(null, 1, 1);
        if (depth >= 8) {
            c.equal(0x103450, g.getDisplayColor(0x123456), "getDisplayColor(0x123456)");
            c.equal(0x11AA, Graphics.colorToPixel(0xFF123456, 0, false), "RGB565 by truncation");
            c.equal(0xFFFF, Graphics.colorToPixel(0x00FFFFFF, 0, false), "the alpha byte is ignored");
            c.equal(0, Graphics.colorToPixel(0, 0, true), "black from the state reset");
        } else if (depth == 1) {
            c.equal(0, Graphics.colorToPixel(0xFF7F7F7F, 127, true), "grey 127 on 1 bit");
            c.equal(rgb565(0xAEC0AE), Graphics.colorToPixel(0xFF808080, 128, true), "grey 128 on 1 bit");
            c.equal(rgb565(0xAEC0AE), Graphics.colorToPixel(0xFFFFFF, 0, false), "white weighs 254");
            c.equal(0xAEC0AE & 0xF8FCF8, g.getDisplayColor(0xFFFFFF), "getDisplayColor of white on 1 bit");
        } else {
            int[] ramp = depth == 2 ? new int[] {0x000000, 0x6F7B6F, 0x94A394, 0xAEC0AE}
                : new int[] {0x000000, 0x3A403A, 0x4D544D, 0x5B645B, 0x667166, 0x707B70, 0x788578, 0x808D80,
                    0x879587, 0x8D9C8D, 0x93A393, 0x99A999, 0x9FAF9F, 0xA4B5A4, 0xA9BAA9, 0xAEC0AE};
            int step = 256 / ramp.length;
            for (int i = 0; i < ramp.length; i++) {
                c.equal(rgb565(ramp[i]), Graphics.colorToPixel(0, i * step + step - 1, true),
                        "depth " + depth + " grey " + (i * step + step - 1));
                c.equal(rgb565(ramp[i]), Graphics.colorToPixel(0, i * step, true), "depth " + depth + " grey " + i * step);
            }
        }
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                Graphics.colorToPixel(0, 256, true);
            }
        }, "a grey level above 255");
    }

    private static int rgb565(int rgb) {
        return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x001F);
    }

    /** The buffer drawn into is recorded; without a destination nothing is drawn, with translation it moves. */
    private static void targets(Checks c) {
        Graphics none = on(null, 100, 100);
        none.targetBuffer = 77;
        none.fillRect(0, 0, 100, 100);
        none.drawLine(0, 0, 99, 99);
        none.drawRoundRect(0, 0, 50, 50, 10, 10);
        none.fillRoundRect(0, 0, 50, 50, 10, 10);
        none.drawArc(0, 0, 50, 50, 0, 90);
        none.drawRect(0, 0, 5, 5);
        none.drawImage(new MutableImage(1, 1), 0, 0, 0);
        none.drawRGB(new int[4], 0, 2, 0, 0, 2, 2, true);
        c.equal(0, none.targetBuffer, "no destination: no buffer");
        MutableImage image = new MutableImage(4, 4);
        Graphics g = on(image);
        g.translateX = 2;
        g.translateY = 1;
        g.fillRect(0, 0, 1, 1);
        c.check(g.targetBuffer != 0, "the buffer drawn into is recorded");
        c.check(pixel(image, 2, 1) == BLACK && pixel(image, 0, 0) == WHITE, "the translation is added");
        g.translateX = Integer.MAX_VALUE;
        g.fillRect(Integer.MAX_VALUE, 0, 1, 1);
        c.check(pixel(image, 0, 1) == WHITE && pixel(image, 3, 1) == WHITE, "a translation that wraps draws outside");
        g.translateX = 0;
        g.translateY = 0;
        g.clipX1 = 1;
        g.clipX2 = 2;
        g.fillRect(0, 3, 4, 1);
        c.check(pixel(image, 0, 3) == WHITE && pixel(image, 1, 3) == BLACK && pixel(image, 2, 3) == WHITE,
                "the clip bounds the fill");
    }

    /** A record that names no live surface is not trusted: nothing is drawn through it. */
    private static void forgedRecords(Checks c) {
        MutableImage forged = new MutableImage(4, 4);
        byte[] junk = new byte[24];
        for (int i = 0; i < junk.length; i++) {
            junk[i] = (byte) (0x41 + i);
        }
        junk[14] = 4;
        junk[15] = 0;
        junk[16] = 4;
        junk[17] = 0;
        ((Image) forged).imgData = junk;
        final Graphics g = on(forged);
        g.fillRect(0, 0, 4, 4);
        g.drawLine(0, 0, 3, 3);
        c.equal(0, g.targetBuffer, "a forged record is no buffer");
        final MutableImage source = forged;
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                pixel(source, 0, 0);
            }
        }, "getRGB through a forged record");
        MutableImage small = new MutableImage(2, 2);
        MutableImage other = new MutableImage(8, 8);
        byte[] copied = new byte[24];
        System.arraycopy(((Image) other).imgData, 0, copied, 0, 24);
        copied[14] = 100;
        ((Image) small).imgData = copied;
        on(small, 100, 100).fillRect(0, 0, 100, 100);
        c.check(pixel(other, 7, 7) == WHITE, "a record with another size than its surface is not trusted");
    }

    /** attempt throws exactly the class named, or nothing when it is null. */
    static void expect(Checks c, String thrown, Checks.Attempt attempt, String what) {
        if (thrown != null) {
            c.throwsExactly(thrown, attempt, what);
            return;
        }
        Throwable t = Checks.thrown(attempt);
        c.check(t == null, what + ": unexpected " + t);
    }

    private GraphicsNativeTests() {
    }
}
