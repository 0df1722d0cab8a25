package javax.microedition.lcdui;

import com.torv.midp.lcdui.MutableImage;
import com.torv.test.Checks;

/**
 * Text inside the runtime: the Font natives' metrics and widths, their
 * checks as tables, and what the text natives draw into an image (anchors,
 * clip, translation, blending, the same ink from every text native).
 */
public final class TextTests {
    private static final String NPE = "java.lang.NullPointerException";
    private static final String AIOOBE = "java.lang.ArrayIndexOutOfBoundsException";
    private static final String SIOOBE = "java.lang.StringIndexOutOfBoundsException";
    private static final String IAE = "java.lang.IllegalArgumentException";
    private static final int WHITE = 0xFFF8FCF8;
    private static final int BLACK = 0xFF000000;

    private static final int[] FACES = {Font.FACE_SYSTEM, Font.FACE_MONOSPACE, Font.FACE_PROPORTIONAL};
    private static final int[] STYLES = {Font.STYLE_PLAIN, Font.STYLE_BOLD, Font.STYLE_ITALIC,
        Font.STYLE_UNDERLINED, Font.STYLE_BOLD | Font.STYLE_ITALIC | Font.STYLE_UNDERLINED};
    private static final int[] SIZES = {Font.SIZE_SMALL, Font.SIZE_MEDIUM, Font.SIZE_LARGE};

    public static int run() {
        Checks c = new Checks("text");
        metrics(c);
        widths(c);
        widthChecks(c);
        anchors(c);
        sameInk(c);
        clipAndTranslation(c);
        blended(c);
        manyFonts(c);
        return c.finish();
    }

    /** Every face, style and size: height is ascent, descent and leading, and grows with the size. */
    private static void metrics(Checks c) {
        for (int f = 0; f < FACES.length; f++) {
            for (int s = 0; s < STYLES.length; s++) {
                int last = 0;
                for (int z = 0; z < SIZES.length; z++) {
                    Font font = new Font(FACES[f], STYLES[s], SIZES[z]);
                    String what = "font " + FACES[f] + "/" + STYLES[s] + "/" + SIZES[z];
                    c.check(font.baseline > 0 && font.baseline < font.height, what + ": baseline " + font.baseline
                        + " within height " + font.height);
                    c.check(font.height > last, what + ": height " + font.height + " above the smaller size's " + last);
                    last = font.height;
                    // The ink of a capital reaches from near the baseline up into the ascent.
                    Box box = drawn(font, "H", 0, 0, 0);
                    // (An underline lies below it.)
                    boolean underlined = (STYLES[s] & Font.STYLE_UNDERLINED) != 0;
                    c.check(underlined ? box.bottom >= font.baseline : box.bottom == font.baseline - 1, what
                        + ": 'H' sits on the baseline (" + box.bottom + ", " + font.baseline + ")");
                }
            }
        }
        // The default sizes: small 8, medium 10, large 13 pixels tall characters.
        Font small = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_SMALL);
        Font medium = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        Font other = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, 3);
        c.equal(medium.height, other.height, "a size that is not a MIDP size is the medium one");
        c.check(small.height < medium.height, "small below medium");
    }

    private static void widths(Checks c) {
        Font mono = new Font(Font.FACE_MONOSPACE, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        Font prop = new Font(Font.FACE_PROPORTIONAL, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        c.equal(mono.charWidth('i'), mono.charWidth('W'), "monospace: every advance alike");
        c.check(prop.charWidth('i') < prop.charWidth('W'), "proportional: 'i' narrower than 'W'");
        Font[] fonts = {mono, prop, new Font(Font.FACE_SYSTEM, Font.STYLE_BOLD | Font.STYLE_ITALIC, Font.SIZE_LARGE)};
        String text = "Torv: ÄÖÜ ß €\u4E2D";
        char[] chars = text.toCharArray();
        for (int i = 0; i < fonts.length; i++) {
            Font f = fonts[i];
            int sum = 0;
            for (int k = 0; k < chars.length; k++) {
                sum += f.charWidth(chars[k]);
            }
            c.equal(sum, f.stringWidth(text), "stringWidth is the sum of the advances, font " + i);
            c.equal(sum, f.charsWidth(chars, 0, chars.length), "charsWidth of the whole array, font " + i);
            c.equal(f.stringWidth(text.substring(2, 7)), f.substringWidth(text, 2, 5), "substringWidth, font " + i);
            c.equal(f.stringWidth(text.substring(3, 9)), f.charsWidth(chars, 3, 6), "charsWidth of a part, font " + i);
            c.equal(0, f.stringWidth(""), "stringWidth of the empty string, font " + i);
            c.equal(0, f.substringWidth(text, chars.length, 0), "substringWidth at the end, length 0, font " + i);
            c.equal(0, f.charsWidth(chars, 1, 0), "charsWidth of no characters, font " + i);
        }
        // A String over part of an array (substring shares it) measures only its own characters.
        String part = "xxWWxx".substring(2, 4);
        c.equal(prop.charWidth('W') * 2, prop.stringWidth(part), "a shared String's own characters");
    }

    /** The Font natives' refusals: offset, length, refused (and with which exception). */
    private static void widthChecks(Checks c) {
        final Font f = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        final char[] chars = {'a', 'b', 'c'};
        int[] offset = {0, 3, 0, 1, -1, 4, 0, 1, 2, Integer.MAX_VALUE, 1, Integer.MIN_VALUE};
        int[] length = {3, 0, 0, 2, 1, 0, -1, 3, 2, 1, Integer.MAX_VALUE, 1};
        boolean[] refused = {false, false, false, false, true, true, true, true, true, true, true, true};
        for (int i = 0; i < offset.length; i++) {
            final int o = offset[i];
            final int n = length[i];
            GraphicsNativeTests.expect(c, refused[i] ? AIOOBE : null, new Checks.Attempt() {
                public void run() {
                    f.charsWidth(chars, o, n);
                }
            }, "charsWidth " + o + ", " + n);
            GraphicsNativeTests.expect(c, refused[i] ? SIOOBE : null, new Checks.Attempt() {
                public void run() {
                    f.substringWidth("abc", o, n);
                }
            }, "substringWidth " + o + ", " + n);
        }
        Checks.Attempt[] nulls = {
            new Checks.Attempt() { public void run() { f.stringWidth(null); } },
            new Checks.Attempt() { public void run() { f.substringWidth(null, 0, 0); } },
            new Checks.Attempt() { public void run() { f.charsWidth(null, 0, 0); } },
            // The null test comes before the range test.
            new Checks.Attempt() { public void run() { f.charsWidth(null, -1, 0); } },
        };
        for (int i = 0; i < nulls.length; i++) {
            c.throwsExactly(NPE, nulls[i], "null text " + i);
        }
    }

    /** The ink box of "Hg" under each anchor: left, right, top, bottom ends as the anchor says. */
    private static void anchors(Checks c) {
        Font font = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_LARGE);
        Font italic = new Font(Font.FACE_SYSTEM, Font.STYLE_ITALIC, Font.SIZE_LARGE);
        int rows = font.height;
        Box plain = drawn(font, "Hg", 10, 10, 0);
        Box topLeft = drawn(font, "Hg", 10, 10, Graphics.TOP | Graphics.LEFT);
        c.check(plain.equals(topLeft), "anchor 0 draws as TOP | LEFT: " + plain + " " + topLeft);
        c.check(plain.left >= 10 && plain.top >= 10 && !plain.empty(), "TOP | LEFT ink from the point: " + plain);
        Box right = drawn(font, "Hg", 50, 10, Graphics.TOP | Graphics.RIGHT);
        c.equal(49, right.right, "RIGHT ends the ink at x");
        Box slanted = drawn(italic, "Hf", 50, 10, Graphics.TOP | Graphics.RIGHT);
        c.equal(49, slanted.right, "RIGHT ends an italic overhang at x");
        // The ink extent from the pen: LEFT at 10 ends the ink at 10 + extent - 1.
        int extent = plain.right - 10 + 1;
        Box centre = drawn(font, "Hg", 30, 10, Graphics.TOP | Graphics.HCENTER);
        c.check(centre.equals(plain.moved(20 - (extent >> 1), 0)), "HCENTER moves the pen back by half the ink: "
            + centre + " " + plain);
        c.check(right.equals(plain.moved(40 - extent, 0)), "RIGHT moves the pen back by the ink: " + right);
        Box base = drawn(font, "Hg", 10, 30, Graphics.BASELINE | Graphics.LEFT);
        c.check(base.equals(plain.moved(0, 20 - font.baseline)), "BASELINE raises by the ascent: " + base);
        Box bottom = drawn(font, "Hg", 10, 40, Graphics.BOTTOM | Graphics.LEFT);
        int descent = bottom.bottom - (base.bottom + 10);
        c.check(bottom.bottom < 40 && descent < 0 && -descent <= rows - font.baseline
            && bottom.equals(base.moved(0, 10 + descent)), "BOTTOM raises by ascent and descent: " + bottom + " "
            + base);
        final Graphics g = GraphicsNativeTests.on(new MutableImage(8, 8));
        GraphicsNativeTests.expect(c, IAE, new Checks.Attempt() {
            public void run() {
                g.drawString("a", 0, 0, Graphics.VCENTER | Graphics.LEFT);
            }
        }, "VCENTER is refused for text");
    }

    /** drawString, drawSubstring, drawChars and drawChar of the same text leave the same pixels. */
    private static void sameInk(Checks c) {
        Font font = new Font(Font.FACE_PROPORTIONAL, Font.STYLE_BOLD, Font.SIZE_MEDIUM);
        String text = "AvW";
        int[] string = pixelsOf(font, 0, text);
        c.check(!Box.of(string, 60, 30).empty(), "drawString draws ink");
        c.check(same(string, pixelsOf(font, 1, text)), "drawSubstring draws what drawString does");
        c.check(same(string, pixelsOf(font, 2, text)), "drawChars draws what drawString does");
        c.check(same(string, pixelsOf(font, 3, text)), "drawChar by advances draws what drawString does");
        Font mono = new Font(Font.FACE_MONOSPACE, Font.STYLE_PLAIN, Font.SIZE_MEDIUM);
        c.check(!same(pixelsOf(mono, 0, text), string), "another font draws other ink");
        MutableImage image = new MutableImage(20, 20);
        Graphics g = GraphicsNativeTests.on(image);
        g.font = null;
        g.drawString("H", 0, 0, 0);
        MutableImage expected = new MutableImage(20, 20);
        Graphics e = GraphicsNativeTests.on(expected);
        e.font = new Font(0, 0, 0);
        e.drawString("H", 0, 0, 0);
        c.check(same(argb(image), argb(expected)), "a null font draws with the default font");
    }

    private static void clipAndTranslation(Checks c) {
        Font font = new Font(Font.FACE_SYSTEM, Font.STYLE_PLAIN, Font.SIZE_LARGE);
        MutableImage image = new MutableImage(60, 30);
        Graphics g = GraphicsNativeTests.on(image);
        g.clipX1 = 5;
        g.clipX2 = 12;
        g.clipY1 = 3;
        g.clipY2 = 9;
        g.drawString("WWWWWWWW", 0, 0, 0);
        Box box = Box.of(image);
        c.check(!box.empty() && box.left >= 5 && box.right < 12 && box.top >= 3 && box.bottom < 9,
            "ink only inside the clip: " + box);
        MutableImage moved = new MutableImage(60, 30);
        Graphics t = GraphicsNativeTests.on(moved);
        t.translateX = 7;
        t.translateY = 4;
        t.font = font;
        t.drawString("Hg", 0, 0, 0);
        Box at = drawn(font, "Hg", 7, 4, 0);
        c.check(at.equals(Box.of(moved)), "the translation moves the text: " + at + " " + Box.of(moved));
        // Far outside, and with coordinates that wrap when translated: nothing, and no failure.
        MutableImage far = new MutableImage(10, 10);
        Graphics f = GraphicsNativeTests.on(far);
        f.translateX = Integer.MAX_VALUE;
        f.drawString("Hg", 10, 0, 0);
        f.drawString("Hg", Integer.MIN_VALUE, Integer.MIN_VALUE, Graphics.BOTTOM | Graphics.RIGHT);
        c.check(Box.of(far).empty() || Box.of(far).left >= 0, "wrapping coordinates draw only what lies inside");
    }

    /** Black at alpha 128 over white gives the mid grey 0x7BEF (0xFF787C78 as RGB) on set bits only. */
    private static void blended(Checks c) {
        MutableImage image = new MutableImage(30, 30);
        Graphics g = GraphicsNativeTests.on(image);
        g.font = new Font(Font.FACE_SYSTEM, Font.STYLE_BOLD, Font.SIZE_LARGE);
        g.color = 0x80000000;
        g.pixel = Graphics.colorToPixel(0, 0, false);
        g.drawString("H", 0, 0, 0);
        int[] pixels = argb(image);
        int grey = 0;
        int other = 0;
        for (int i = 0; i < pixels.length; i++) {
            if (pixels[i] == 0xFF787C78) {
                grey++;
            } else if (pixels[i] != WHITE) {
                other++;
            }
        }
        c.check(grey > 10 && other == 0, "blended text: " + grey + " grey pixels, " + other + " others");
    }

    /** More fonts than the cache's slots, created and drawn in turn, keep their metrics and ink. */
    private static void manyFonts(Checks c) {
        int[] first = null;
        Font firstFont = null;
        for (int round = 0; round < 2; round++) {
            for (int f = 0; f < FACES.length; f++) {
                for (int s = 0; s < 8; s++) {
                    for (int z = 0; z < SIZES.length; z++) {
                        Font font = new Font(FACES[f], s, SIZES[z]);
                        if (firstFont == null) {
                            firstFont = font;
                            first = pixelsOf(font, 0, "Qj");
                        }
                    }
                }
            }
        }
        c.check(same(first, pixelsOf(firstFont, 0, "Qj")), "a font recycled from the cache draws as before");
        c.equal(firstFont.height, new Font(firstFont.face, firstFont.style, firstFont.size).height,
            "and measures as before");
    }

    static Box drawn(Font font, String text, int x, int y, int anchor) {
        MutableImage image = new MutableImage(60, 60);
        Graphics g = GraphicsNativeTests.on(image);
        g.font = font;
        g.drawString(text, x, y, anchor);
        return Box.of(image);
    }

    /** The pixels of text drawn at (2, 2) by one of the four text natives. */
    private static int[] pixelsOf(Font font, int way, String text) {
        MutableImage image = new MutableImage(60, 30);
        Graphics g = GraphicsNativeTests.on(image);
        g.font = font;
        char[] chars = ("<" + text + ">").toCharArray();
        if (way == 0) {
            g.drawString(text, 2, 2, 0);
        } else if (way == 1) {
            g.drawSubstring("<" + text + ">", 1, text.length(), 2, 2, 0);
        } else if (way == 2) {
            g.drawChars(chars, 1, text.length(), 2, 2, Graphics.TOP | Graphics.LEFT);
        } else {
            int x = 2;
            for (int i = 0; i < text.length(); i++) {
                g.drawChar(text.charAt(i), x, 2, 0);
                x += font.charWidth(text.charAt(i));
            }
        }
        return argb(image);
    }

    static int[] argb(Image image) {
        int[] pixels = new int[image.width * image.height];
        image.getRGB(pixels, 0, image.width, 0, 0, image.width, image.height);
        return pixels;
    }

    private static boolean same(int[] a, int[] b) {
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    /** The bounding box of every pixel that is not white (inclusive ends). */
    static final class Box {
        int left = Integer.MAX_VALUE;
        int top = Integer.MAX_VALUE;
        int right = -1;
        int bottom = -1;

        static Box of(Image image) {
            return of(argb(image), image.width, image.height);
        }

        static Box of(int[] pixels, int width, int height) {
            Box b = new Box();
            for (int y = 0; y < height; y++) {
                for (int x = 0; x < width; x++) {
                    if (pixels[y * width + x] != WHITE) {
                        b.left = Math.min(b.left, x);
                        b.right = Math.max(b.right, x);
                        b.top = Math.min(b.top, y);
                        b.bottom = Math.max(b.bottom, y);
                    }
                }
            }
            return b;
        }

        Box moved(int dx, int dy) {
            Box b = new Box();
            b.left = left + dx;
            b.right = right + dx;
            b.top = top + dy;
            b.bottom = bottom + dy;
            return b;
        }

        boolean empty() {
            return right < 0;
        }

        public boolean equals(Object o) {
            Box b = (Box) o;
            return left == b.left && top == b.top && right == b.right && bottom == b.bottom;
        }

        public int hashCode() {
            return left ^ top << 8 ^ right << 16 ^ bottom << 24;
        }

        public String toString() {
            return "[" + left + ".." + right + " x " + top + ".." + bottom + "]";
        }
    }

    private TextTests() {
    }
}
