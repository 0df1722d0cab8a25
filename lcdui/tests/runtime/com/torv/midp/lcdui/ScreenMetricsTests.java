package com.torv.midp.lcdui;

import com.torv.test.Checks;

/** The screen natives: the metrics record, rotation, and the key codes of game actions and special keys. */
public final class ScreenMetricsTests {
    public static int run() {
        Checks c = new Checks("screen metrics");
        metrics(c);
        rotation(c);
        keyCodes(c);
        return c.finish();
    }

    private static void metrics(Checks c) {
        String depthText = System.getProperty("com.torv.display.depth");
        int depth = depthText == null ? 16 : Integer.parseInt(depthText);
        boolean runner = System.getProperty("TCKRunnerMIDP.URL") != null;
        ScreenMetrics m = new ScreenMetrics();
        ScreenMetrics.read(m);
        c.equal(240, m.screenWidth, "screen width");
        c.equal(320, m.screenHeight, "screen height");
        c.equal(240, m.displayWidth, "display width");
        c.equal(runner ? 294 : 320, m.displayHeight, "display height");
        c.equal(256, m.alphaLevels, "alpha levels");
        c.equal(0xFFFFFF, m.backgroundColor, "background colour");
        c.equal(depth, m.depth, "depth");
        c.check(m.isColor == (depth >= 8), "colour from the depth");
        c.check(m.pointerEvents && m.flag2 && m.repeatEvents && m.doubleBuffered, "the port's flags");
    }

    private static void rotation(Checks c) {
        ScreenMetrics m = new ScreenMetrics();
        c.equal(1, ScreenMetrics.rotate(1), "turning to 90 degrees");
        ScreenMetrics.read(m);
        c.check(m.screenWidth == 320 && m.screenHeight == 240 && m.displayWidth == 320, "a quarter turn swaps the sides");
        ScreenMetrics.rotate(2);
        ScreenMetrics.read(m);
        c.check(m.screenWidth == 240 && m.screenHeight == 320, "a half turn keeps them");
        ScreenMetrics.rotate(0);
        int[] bad = {-1, 4};
        for (int i = 0; i < bad.length; i++) {
            Throwable t = null;
            try {
                ScreenMetrics.rotate(bad[i]);
            } catch (Throwable e) {
                t = e;
            }
            c.check(t instanceof IllegalArgumentException, "rotation " + bad[i] + " is refused: " + t);
        }
        Throwable t = null;
        try {
            ScreenMetrics.read(null);
        } catch (Throwable e) {
            t = e;
        }
        c.check(t instanceof NullPointerException, "reading into null is refused: " + t);
        System.gc();
        ScreenMetrics.read(m);
        c.check(m.screenWidth == 240 && m.screenHeight == 320, "the metrics after the refusals and a collection");
    }

    /** Every game action and special key number, and codes on either side of them. */
    private static void keyCodes(Checks c) {
        int[] code = {1, 6, 2, 5, 8, 9, 10, 11, 12, 100, 101, 102, 103, 104, 105, 106, 107, 108, 0, 3, 4, 7, 13, 99,
            109, -1};
        int[] key = {-1, -2, -3, -4, -5, 49, 51, 55, 57, -1, -2, -3, -4, -5, -6, -7, -11, -8, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < code.length; i++) {
            c.equal(key[i], ScreenMetrics.specialKeyCode(code[i]), "key code of " + code[i]);
        }
    }

    private ScreenMetricsTests() {
    }
}
