package com.torv.midp.lcdui;

import com.torv.test.Checks;

/**
 * Decoding inside the runtime: PNGs equal to libpng's own decoding, GIFs
 * equal to their generator's pixels, WBMP,
 * JPEGs equal to libjpeg's own decoding with their colour space and
 * component count, refusals as IllegalArgumentException or OutOfMemoryError
 * with nothing counted, and decodes that collect (under a budget) while a
 * decoder holds its state.
 */
public final class ImageDecodeTests {
    private static final String IAE = "java.lang.IllegalArgumentException";
    private static final String OOME = "java.lang.OutOfMemoryError";
    private static final int JCS_GRAYSCALE = 1;
    private static final int JCS_YCBCR = 3;

    public static int run() {
        Checks c = new Checks("image decoding");
        pngs(c);
        gifs(c);
        wbmp(c);
        jpegs(c);
        refusals(c);
        collectingDecodes(c);
        return c.finish();
    }

    static ImmutableImage decode(byte[] data) {
        ImmutableImage image = new ImmutableImage(0, 0);
        image.decode(data, 0, data.length);
        return image;
    }

    /** Whether the image shows exactly these pixels (0: any transparent pixel). */
    static boolean shows(ImmutableImage image, int[] expected, int width, String what, Checks c) {
        int height = expected.length / width;
        if (DecodeProbe.width(image) != width || DecodeProbe.height(image) != height) {
            c.fail(what + ": " + DecodeProbe.width(image) + "x" + DecodeProbe.height(image) + " for " + width + "x" + height);
            return false;
        }
        int[] got = new int[expected.length];
        image.getRGB(got, 0, width, 0, 0, width, height);
        for (int i = 0; i < got.length; i++) {
            boolean same = expected[i] == 0 ? (got[i] >>> 24) == 0 : got[i] == expected[i];
            if (!same) {
                c.equal(expected[i], got[i], what + ": pixel " + (i % width) + ", " + (i / width));
                return false;
            }
        }
        c.pass();
        return true;
    }

    private static void pngs(Checks c) {
        String[] kinds = {"8-bit RGBA", "4-bit palette with partial alpha", "palette with a colour key",
            "16-bit grey with a key", "8-bit colour"};
        for (int kind = 0; kind < kinds.length; kind++) {
            for (int interlaced = 0; interlaced < 2; interlaced++) {
                byte[] file = DecodeProbe.png(kind, 21, 13, interlaced != 0);
                String what = "PNG, " + kinds[kind] + (interlaced != 0 ? ", interlaced" : "");
                shows(decode(file), DecodeProbe.pngPixels(file), 21, what, c);
            }
        }
        c.equal(0, ImageProbe.flags(decode(DecodeProbe.png(4, 5, 5, false))), "an RGB PNG has no transparency");
    }

    private static void gifs(Checks c) {
        int count = DecodeProbe.gifCount();
        for (int i = 0; i < count; i++) {
            ImmutableImage image = decode(DecodeProbe.gif(i));
            shows(image, DecodeProbe.gifPixels(i), DecodeProbe.gifWidth(i), "GIF fixture " + i, c);
        }
    }

    private static void wbmp(Checks c) {
        byte[] data = {0, 0, 9, 2, (byte) 0xAA, (byte) 0x80, 0x55, 0};
        ImmutableImage image = decode(data);
        int w = 0xFFF8FCF8, b = 0xFF000000;
        int[] expected = {w, b, w, b, w, b, w, b, w, b, w, b, w, b, w, b, w, b};
        shows(image, expected, 9, "a 9x2 WBMP", c);
        c.equal(0, ImageProbe.flags(image), "a WBMP has no transparency");
    }

    private static void jpegs(Checks c) {
        int[][] cases = {
            // width, height, components, progressive, 4:4:4
            {48, 32, 3, 0, 0}, {40, 24, 3, 0, 1}, {33, 17, 3, 1, 0}, {17, 9, 3, 0, 0}, {21, 11, 1, 0, 0},
        };
        for (int i = 0; i < cases.length; i++) {
            int[] k = cases[i];
            byte[] file = DecodeProbe.jpeg(k[0], k[1], k[2], k[3] != 0, k[4] != 0);
            ImmutableImage image = decode(file);
            String what = "JPEG " + k[0] + "x" + k[1] + " of " + k[2] + " components" + (k[3] != 0 ? ", progressive" : "");
            shows(image, DecodeProbe.jpegPixels(file), k[0], what, c);
            c.equal(k[2] == 1 ? JCS_GRAYSCALE : JCS_YCBCR, DecodeProbe.jpegColorSpace(image), what + ": colour space");
            c.equal(k[2], DecodeProbe.jpegComponents(image), what + ": components");
        }
        byte[] file = DecodeProbe.jpeg(64, 64, 3, false, false);
        byte[] cut = new byte[file.length * 2 / 3];
        System.arraycopy(file, 0, cut, 0, cut.length);
        ImmutableImage image = decode(cut);
        c.check(DecodeProbe.width(image) == 64 && DecodeProbe.height(image) == 64, "a JPEG cut inside its scan keeps its size");
    }

    private static void refusals(Checks c) {
        byte[] gif = DecodeProbe.gif(0);
        final byte[] shortGif = new byte[gif.length - 4];
        System.arraycopy(gif, 0, shortGif, 0, shortGif.length);
        byte[] jpeg = DecodeProbe.jpeg(16, 16, 3, false, false);
        byte[] png = DecodeProbe.png(0, 16, 16, false);
        final byte[] shortPng = new byte[png.length - 20];
        System.arraycopy(png, 0, shortPng, 0, shortPng.length);
        final byte[] headerOnly = new byte[200];
        System.arraycopy(jpeg, 0, headerOnly, 0, headerOnly.length);
        Object[][] cases = {
            {shortGif, IAE, "a GIF whose data end early"},
            {new byte[] {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C}, IAE, "a GIF descriptor cut short"},
            {new byte[] {0, 0, (byte) 0x87, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 0x7F, (byte) 0x87, (byte) 0xFF, 0x7F},
                IAE, "a WBMP asking for gigabytes from ten bytes"},
            {new byte[] {0, 0, 9, 2, 1, 2, 3}, IAE, "a WBMP one byte short"},
            {new byte[] {0, 0, (byte) 0x81, (byte) 0x80, 0, 0}, OOME, "a WBMP wider than a buffer"},
            {headerOnly, IAE, "a JPEG cut before its scan"},
            {new byte[] {(byte) 0xFF, (byte) 0xD8, (byte) 0xFF, (byte) 0xD9, 0}, IAE, "a JPEG with nothing after SOI"},
            {DecodeProbe.jpeg(8, 8, 4, false, false), IAE, "a CMYK JPEG"},
            {new byte[] {(byte) 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, IAE, "a PNG cut after its signature"},
            {shortPng, IAE, "a PNG whose data end early"},
        };
        System.gc();
        int before = ImageProbe.bytesInUse();
        for (int i = 0; i < cases.length; i++) {
            final byte[] data = (byte[]) cases[i][0];
            final ImmutableImage image = new ImmutableImage(0, 0);
            c.throwsExactly((String) cases[i][1], new Checks.Attempt() {
                public void run() {
                    image.decode(data, 0, data.length);
                }
            }, (String) cases[i][2]);
            c.check(DecodeProbe.width(image) == 0 && DecodeProbe.height(image) == 0 && ImageProbe.flags(image) == -1,
                    cases[i][2] + ": the image stays empty");
        }
        c.equal(before, ImageProbe.bytesInUse(), "refused decodes count nothing");
    }

    /**
     * Decodes that leave garbage images behind: under a budget the decoder's
     * buffer is only had after collections, which run (and move objects)
     * while the decoder holds its tables and libjpeg its decompressor.
     */
    private static void collectingDecodes(Checks c) {
        final int w = 80, h = 120;
        byte[] jpeg = DecodeProbe.jpeg(w, h, 3, false, false);
        int[] expected = DecodeProbe.jpegPixels(jpeg);
        int first = expected[0], last = expected[expected.length - 1];
        expected = null;
        byte[] gif = DecodeProbe.gif(0);
        int[] gifExpected = DecodeProbe.gifPixels(0);
        int gifWidth = DecodeProbe.gifWidth(0);
        byte[] png = DecodeProbe.png(0, 30, 20, true);
        int[] pngExpected = DecodeProbe.pngPixels(png);
        boolean all = true;
        // 60 buffers of 19,200 bytes pass a budget of 1 MB.
        for (int i = 0; i < 60; i++) {
            ImmutableImage image = decode(jpeg);
            int[] corners = new int[2];
            image.getRGB(corners, 0, 1, 0, 0, 1, 1);
            image.getRGB(corners, 1, 1, w - 1, h - 1, 1, 1);
            all &= corners[0] == first && corners[1] == last;
            byte[] garbage = new byte[4000];
            garbage[0] = 1;
            all &= shows(decode(gif), gifExpected, gifWidth, "a GIF among collections", c);
            all &= shows(decode(png), pngExpected, 30, "an RGBA PNG among collections", c);
        }
        c.check(all, "JPEGs decode while the collector frees the earlier ones");
        int limit = ImageProbe.limit();
        if (limit != 0 && limit / 2000 < 65535) {
            // A GIF screen of 1000 x (limit / 2000 + 1) pixels and no image.
            int height = limit / 2000 + 1;
            final byte[] big = {'G', 'I', 'F', '8', '9', 'a', (byte) 1000, (byte) (1000 >> 8), (byte) height,
                (byte) (height >> 8), 0, 0, 0, 0x3B};
            System.gc();
            int before = ImageProbe.bytesInUse();
            c.throwsExactly(OOME, new Checks.Attempt() {
                public void run() {
                    decode(big);
                }
            }, "a GIF over the budget");
            c.equal(before, ImageProbe.bytesInUse(), "a GIF over the budget counts nothing");
        }
    }
}
