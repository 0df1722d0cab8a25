package com.torv.midp;

import com.torv.midp.lcdui.ScreenMetrics;
import com.torv.test.Checks;

/** The port's rotation index through the holder native, and the state it started as. */
public final class ScreenRotationTests {
    public static int run() {
        Checks c = new Checks("screen rotation");
        c.equal(0, ScreenRotation.getState(), "the state starts as the display's rotation");
        ScreenRotation holder = new ScreenRotation();
        for (int state = 3; state >= 0; state--) {
            holder.index = -1;
            ScreenMetrics.rotate(state);
            ScreenRotation.read(holder);
            c.equal(state, holder.index, "the index after turning to state " + state);
        }
        c.equal(0, ScreenRotation.getState(), "the state is not changed by a read");
        Throwable t = null;
        try {
            ScreenRotation.read(null);
        } catch (Throwable e) {
            t = e;
        }
        c.check(t instanceof NullPointerException, "reading into null is refused: " + t);
        return c.finish();
    }

    private ScreenRotationTests() {
    }
}
