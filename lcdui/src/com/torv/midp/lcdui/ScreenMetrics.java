package com.torv.midp.lcdui;

/**
 * The screen's metrics as the port reports them; the native fills the
 * record's fields in place, in this order.
 */
public final class ScreenMetrics {
    public int screenWidth;
    public int screenHeight;
    /** The width given to screens. */
    public int displayWidth;
    /** The height given to screens (less the test runner's bar when it is set). */
    public int displayHeight;
    public int alphaLevels;
    public int backgroundColor;
    public int depth;
    public boolean isColor;
    public boolean pointerEvents;
    public boolean flag2;
    public boolean repeatEvents;
    public boolean doubleBuffered;

    /** Fills the record. */
    public static native void read(ScreenMetrics metrics);

    /** Turns the screen to the state 0..3 (0, 90, 180, 270 degrees); the port's answer. */
    public static native int rotate(int state);

    /** The key code of a game action or special key number, 0 for any other. */
    public static native int specialKeyCode(int code);
}
