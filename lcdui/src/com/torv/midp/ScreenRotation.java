package com.torv.midp;

/**
 * The screen's rotation state: 0, 1, 2 or 3 for 0, 90, 180 and 270
 * degrees. It starts as the port's current rotation, read when the class
 * is initialised.
 */
public final class ScreenRotation {
    private static int state;

    /** The holder the port's answer is stored into. */
    int index;

    static {
        ScreenRotation holder = new ScreenRotation();
        read(holder);
        state = holder.index;
    }

    /** The rotation state 0..3. */
    public static int getState() {
        return state;
    }

    /** Stores the port's current rotation index 0..3 into the holder. */
    static native void read(ScreenRotation holder);

    ScreenRotation() {
    }
}
