package com.torv.midp.lcdui;

import com.torv.test.Checks;
import java.util.Vector;
import javax.microedition.lcdui.Image;

/**
 * The Image natives inside the runtime: buffers made white, their sizes and
 * the budget's count, the largest sizes, RGB images and the classing of
 * their alpha, copies sharing a plane, transformed copies, the decoder's
 * checks, and buffers given back by the collector.
 */
public final class ImageNativeTests {
    private static final String IAE = "java.lang.IllegalArgumentException";
    private static final String NPE = "java.lang.NullPointerException";
    private static final String AIOOBE = "java.lang.ArrayIndexOutOfBoundsException";
    private static final String OOME = "java.lang.OutOfMemoryError";
    private static final int WHITE = 0xFFF8FCF8;

    public static int run() {
        Checks c = new Checks("image natives");
        mutableImages(c);
        largestSizes(c);
        rgbImages(c);
        copies(c);
        decoding(c);
        limitTexts(c);
        budget(c);
        return c.finish();
    }

    static int[] pixels(Image image, int w, int h) {
        int[] out = new int[w * h];
        image.getRGB(out, 0, w, 0, 0, w, h);
        return out;
    }

    private static void mutableImages(Checks c) {
        System.gc();
        int before = ImageProbe.bytesInUse();
        MutableImage image = new MutableImage(3, 2);
        c.equal(16, ImageProbe.bytesInUse() - before, "a 3x2 image counts 16 bytes");
        c.equal(8, ImageProbe.stride(image), "a 3x2 image's stride");
        c.equal(1, ImageProbe.flags(image), "a mutable image's flags");
        int[] all = pixels(image, 3, 2);
        boolean white = true;
        for (int i = 0; i < all.length; i++) {
            white &= all[i] == WHITE;
        }
        c.check(white, "a mutable image starts white");
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                new MutableImage(-1, 2);
            }
        }, "a negative width");
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                new MutableImage(2, -1);
            }
        }, "a negative height");
    }

    /** Widths up to 16382 and heights up to 65535 fit the record; beyond, OutOfMemoryError before anything is counted. */
    private static void largestSizes(Checks c) {
        MutableImage wide = new MutableImage(16382, 1);
        c.equal(32764, ImageProbe.stride(wide), "the widest image's stride");
        int[] last = new int[1];
        wide.getRGB(last, 0, 1, 16381, 0, 1, 1);
        c.equal(WHITE, last[0], "the widest image's last pixel");
        wide = null;
        MutableImage tall = new MutableImage(1, 65535);
        tall.getRGB(last, 0, 1, 0, 65534, 1, 1);
        c.equal(WHITE, last[0], "the tallest image's last pixel");
        tall = null;
        System.gc();
        final int before = ImageProbe.bytesInUse();
        int[][] refused = {{16383, 1}, {20000, 1}, {1, 65536}, {Integer.MAX_VALUE, Integer.MAX_VALUE}};
        for (int i = 0; i < refused.length; i++) {
            final int[] size = refused[i];
            c.throwsExactly(OOME, new Checks.Attempt() {
                public void run() {
                    new MutableImage(size[0], size[1]);
                }
            }, "a " + size[0] + "x" + size[1] + " image");
            c.equal(before, ImageProbe.bytesInUse(), "nothing counted for " + size[0] + "x" + size[1]);
        }
    }

    /** RGB images: the alpha plane kept, classed partial, or dropped when all opaque. */
    private static void rgbImages(Checks c) {
        int[][] argb = {
            {0xFF112233, 0xFF445566, 0xFFFFFFFF, 0xFF000000},
            {0x00112233, 0xFF445566, 0xFFFFFFFF, 0xFF000000},
            {0x80112233, 0xFF445566, 0x00FFFFFF, 0xFF000000},
            {0x00112233, 0x00445566, 0x00FFFFFF, 0x00000000},
        };
        int[] flags = {0, 2, 6, 2};
        boolean[] plane = {false, true, true, true};
        for (int i = 0; i < argb.length; i++) {
            ImmutableImage image = new ImmutableImage(2, 2);
            image.fromRGB(argb[i], 2, 2, true);
            c.equal(flags[i], ImageProbe.flags(image), "flags of RGB case " + i);
            c.check((image.alpha != null) == plane[i], "alpha plane of RGB case " + i);
            int[] back = pixels(image, 2, 2);
            c.equal(argb[i][0] & 0xFF000000 | 0x102030, back[0], "getRGB of RGB case " + i);
        }
        final ImmutableImage made = new ImmutableImage(1, 1);
        made.fromRGB(new int[] {0xFF000000}, 1, 1, false);
        System.gc();
        final int counted = ImageProbe.bytesInUse();
        c.throwsExactly("java.lang.IllegalStateException", new Checks.Attempt() {
            public void run() {
                made.fromRGB(new int[] {0xFFFFFFFF}, 1, 1, false);
            }
        }, "an image given pixels twice");
        c.throwsExactly("java.lang.IllegalStateException", new Checks.Attempt() {
            public void run() {
                made.copyOf(1, 1, made);
            }
        }, "an image copied onto itself");
        c.check(ImageProbe.bytesInUse() == counted && pixels(made, 1, 1)[0] == 0xFF000000,
                "a refused second buffer changes nothing");
        ImmutableImage opaque = new ImmutableImage(2, 2);
        opaque.fromRGB(argb[2], 2, 2, false);
        c.check(ImageProbe.flags(opaque) == 0 && opaque.alpha == null, "without processAlpha every value is opaque");
        c.equal(0xFFF8FCF8, pixels(opaque, 2, 2)[2], "an alpha byte ignored");
        final int[] four = new int[4];
        Object[][] cases = {
            {null, new Integer(1), new Integer(1), NPE},
            {four, new Integer(-1), new Integer(1), IAE},
            {four, new Integer(1), new Integer(-1), IAE},
            {four, new Integer(2), new Integer(3), AIOOBE},
            {four, new Integer(65536), new Integer(65536), AIOOBE},
        };
        for (int i = 0; i < cases.length; i++) {
            final Object[] k = cases[i];
            c.throwsExactly((String) k[3], new Checks.Attempt() {
                public void run() {
                    new ImmutableImage(1, 1).fromRGB((int[]) k[0], ((Integer) k[1]).intValue(),
                            ((Integer) k[2]).intValue(), true);
                }
            }, "fromRGB case " + i);
        }
    }

    /** A copy shares its source's plane; a transformed copy turns the region and its alpha. */
    private static void copies(Checks c) {
        ImmutableImage source = new ImmutableImage(3, 2);
        source.fromRGB(new int[] {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80FF0000}, 3, 2, true);
        ImmutableImage copy = new ImmutableImage(3, 2);
        copy.alpha = source.alpha;
        copy.copyOf(3, 2, source);
        c.check(copy.alpha == source.alpha, "a copy refers to its source's plane");
        c.equal(ImageProbe.flags(source), ImageProbe.flags(copy), "a copy takes the transparency flags");
        int[] a = pixels(source, 3, 2);
        int[] b = pixels(copy, 3, 2);
        boolean same = true;
        for (int i = 0; i < a.length; i++) {
            same &= a[i] == b[i];
        }
        c.check(same, "a copy's pixels and alpha");

        MutableImage drawn = new MutableImage(2, 2);
        ImmutableImage fromMutable = new ImmutableImage(2, 2);
        fromMutable.copyOf(2, 2, drawn);
        c.check(ImageProbe.flags(fromMutable) == 0 && pixels(fromMutable, 2, 2)[3] == WHITE, "a copy of a mutable image");

        // ROT90 (5) of the 3x2 source: 2 wide, 3 tall; the source's bottom-left lands top-left.
        ImmutableImage turned = new ImmutableImage(2, 3);
        turned.alpha = new byte[6];
        turned.transformedOf(source, 0, 0, 3, 2, 5);
        int[] t = pixels(turned, 2, 3);
        c.equal(WHITE, t[0], "ROT90 top-left");
        c.equal(0x00F80000, t[1], "ROT90 top-right keeps its alpha 0");
        c.equal(0x80F80000, t[4], "ROT90 bottom-left keeps its partial alpha");
        c.equal(ImageProbe.flags(source), ImageProbe.flags(turned), "a transformed copy takes the flags");
        final ImmutableImage bad = new ImmutableImage(1, 1);
        final ImmutableImage from = source;
        c.throwsExactly(IAE, new Checks.Attempt() {
            public void run() {
                bad.transformedOf(from, 0, 0, 1, 1, 8);
            }
        }, "a transform outside 0..7");
        c.throwsExactly(NPE, new Checks.Attempt() {
            public void run() {
                bad.copyOf(1, 1, null);
            }
        }, "a copy of null");
    }

    private static void decoding(Checks c) {
        final byte[] png = {(byte) 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
        final byte[] jpegLike = {(byte) 0xFF, (byte) 0xD8, (byte) 0xFE, 0, 0};
        Object[][] cases = {
            {null, new Integer(0), new Integer(0), NPE},
            {png, new Integer(-1), new Integer(1), AIOOBE},
            {png, new Integer(0), new Integer(-1), AIOOBE},
            {png, new Integer(5), new Integer(6), AIOOBE},
            {png, new Integer(1), new Integer(Integer.MAX_VALUE), AIOOBE},
            {png, new Integer(0), new Integer(10), IAE},
            {jpegLike, new Integer(0), new Integer(5), IAE},
            {new byte[10], new Integer(10), new Integer(0), IAE},
        };
        for (int i = 0; i < cases.length; i++) {
            final Object[] k = cases[i];
            c.throwsExactly((String) k[3], new Checks.Attempt() {
                public void run() {
                    new ImmutableImage(0, 0).decode((byte[]) k[0], ((Integer) k[1]).intValue(),
                            ((Integer) k[2]).intValue());
                }
            }, "decode case " + i);
        }
        ImmutableImage icon = new ImmutableImage(0, 0);
        c.check(ImmutableImage.loadIcon(icon, "x") == icon && ImageProbe.flags(icon) == -1, "an icon stays empty");
    }

    private static void limitTexts(Checks c) {
        String[] texts = {"2M", "100k", "2G", "abc", "4096M", "65536", "1K"};
        int[] limits = {2097152, 102400, -1, -1, -1, 65536, 1024};
        for (int i = 0; i < texts.length; i++) {
            c.equal(limits[i], ImageProbe.parseLimit(texts[i]), "the limit of \"" + texts[i] + "\"");
        }
    }

    /** Garbage images give their bytes back; under a limit, allocation collects first, then refuses. */
    private static void budget(Checks c) {
        System.gc();
        int before = ImageProbe.bytesInUse();
        for (int i = 0; i < 40; i++) {
            new MutableImage(100, 100);
        }
        System.gc();
        c.equal(before, ImageProbe.bytesInUse(), "garbage images give their bytes back");
        int limit = ImageProbe.limit();
        if (limit == 0) {
            return;
        }
        // Far more than the limit in garbage: every image fits after a collection.
        for (int i = 0; i < 4 * limit / 20000 + 4; i++) {
            new MutableImage(100, 100);
        }
        c.check(ImageProbe.bytesInUse() <= limit, "garbage collected to stay under the limit");
        System.gc();
        int room = (limit - ImageProbe.bytesInUse()) / 20000;
        Vector kept = new Vector();
        Throwable refused = null;
        try {
            for (int i = 0; i < room + 2; i++) {
                kept.addElement(new MutableImage(100, 100));
            }
        } catch (OutOfMemoryError e) {
            refused = e;
        }
        c.check(refused != null, "images kept past the limit are refused");
        c.check(ImageProbe.bytesInUse() <= limit, "the count stays within the limit");
        c.equal(room, kept.size(), "images that fit under the limit");
        kept = null;
        new MutableImage(100, 100);
        c.pass();
    }

    private ImageNativeTests() {
    }
}
