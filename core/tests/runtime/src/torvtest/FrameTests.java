package torvtest;

import com.torv.test.Checks;

/**
 * Natives called through generated native frames (frame_test_natives.cpp):
 * they run on the host thread's stack, so they may use more stack than a
 * Java thread keeps free for natives; they return longs; the exceptions
 * they leave pending are thrown at the call site, also after a compaction;
 * a framed native may call Java that calls another.
 */
public final class FrameTests {
    private static Checks checks;
    private static final int DEEP_BYTES = 40 * 1024;

    public static void run() {
        checks = new Checks("native frames");
        bigStackAndLong();
        pendingThrows();
        pendingSurvivesCompaction();
        checkedStrings();
        nestedFrames();
        raisedAcross();
        rootsEndWithTheFrame();
        checks.finish();
    }

    /** The expected sum of stackSum's pattern. */
    private static long expectedSum(int bytes, int seed) {
        long sum = 0;
        for (int i = 0; i < bytes; i++) {
            sum += (seed + i * 7) & 0xFF;
        }
        return sum;
    }

    private static void bigStackAndLong() {
        int[] seeds = {3, -1, 0x7F};
        for (int i = 0; i < seeds.length; i++) {
            long r = deep(DEEP_BYTES, seeds[i]);
            checks.check((int) r == seeds[i] && (r >>> 32) == expectedSum(DEEP_BYTES, seeds[i]),
                    "40 KB of native stack, both words of the long, seed " + seeds[i]);
        }
        checks.equal(1, onHostStack(), "a framed native called from a Java thread runs on the host stack");
        checks.equal(0, moved(), "the move to the host stack ends with the native");
    }

    private static void pendingThrows() {
        Throwable t = null;
        int answer = 99;
        try {
            answer = throwNew("java/lang/IllegalStateException", "left pending");
        } catch (Throwable e) {
            t = e;
        }
        checks.check(answer == 99 && t instanceof IllegalStateException && "left pending".equals(t.getMessage()),
                "Torv_KniThrowNew's exception is thrown when the native returns: " + t);
        checks.equal(-1, throwNew("no/such/Thing", "x"), "an unknown class: -1, nothing thrown");
        checks.equal(-1, throwNew("java.lang.String", "x"), "a class that is no Throwable: -1, nothing thrown");
        t = null;
        try {
            throwNew("java.lang.RuntimeException", null);
        } catch (RuntimeException e) {
            t = e;
        }
        checks.check(t != null && t.getMessage() == null, "a null message");
    }

    private static void pendingSurvivesCompaction() {
        for (int round = 0; round < 3; round++) {
            Object[] garbage = new Object[40];
            for (int i = 0; i < garbage.length; i++) {
                garbage[i] = new StringBuffer("garbage ").append(i);
            }
            garbage = null;
            StringBuffer mine = new StringBuffer("caller's ").append(round);
            String message = new StringBuffer("moved ").append(round).toString();
            Throwable t = null;
            try {
                pendingAcrossCompaction("java.lang.IllegalArgumentException", message);
            } catch (Throwable e) {
                t = e;
            }
            checks.check(t instanceof IllegalArgumentException && ("moved " + round).equals(t.getMessage()),
                    "a pending exception follows a compaction: " + t);
            checks.equal("caller's " + round, mine.toString(), "the caller's objects after the native");
        }
    }

    private static void checkedStrings() {
        checks.equal("fra", newString(3), "Torv_KniNewString");
        checks.equal("", newString(0), "Torv_KniNewString of no chars");
        Throwable t = null;
        try {
            newString(-1);
        } catch (Throwable e) {
            t = e;
        }
        checks.check(t instanceof NegativeArraySizeException, "a negative length is left pending: " + t);
        t = null;
        try {
            newString(6);
        } catch (Throwable e) {
            t = e;
        }
        checks.check(t instanceof NullPointerException, "null chars are left pending: " + t);
        checks.equal("a/b\u00e9", newStringUTF(false), "Torv_KniNewStringUTF");
        checks.equal("a.b\u00e9", newStringUTF(true), "Torv_KniNewStringUTF with '/' as '.'");
    }

    /** Java a framed native calls: another framed native, inside the first one's move. */
    static int inner(int depth) {
        long r = deep(DEEP_BYTES / 2, depth);
        return (int) r == depth && (r >>> 32) == expectedSum(DEEP_BYTES / 2, depth) ? onHostStack() + 1 : -1;
    }

    private static void nestedFrames() {
        Throwable t = null;
        int answer = 99;
        try {
            answer = nested("java.lang.IllegalStateException", "outer", 5);
        } catch (Throwable e) {
            t = e;
        }
        checks.check(answer == 99 && t instanceof IllegalStateException && "outer".equals(t.getMessage()),
                "the outer native's pending exception after an inner framed native returned: " + t);
        checks.equal(0, moved(), "nested frames leave no move behind");
    }

    private static void raisedAcross() {
        for (int i = 0; i < 2; i++) {
            Throwable t = null;
            try {
                raise(17);
            } catch (Throwable e) {
                t = e;
            }
            checks.check(t instanceof IllegalArgumentException, "a service's exception crosses a framed native: " + t);
            checks.equal(0, moved(), "the crossing ends the move to the host stack");
        }
        Thread.yield();
        checks.equal(1, onHostStack(), "framed natives after a crossing");
    }

    /**
     * A framed native's pending word is a root only while it runs: Java
     * called right after it, whose frames take the dead frame's place,
     * allocates until the collector runs many times.
     */
    private static void rootsEndWithTheFrame() {
        int ok = 0;
        for (int i = 0; i < 300; i++) {
            if ((int) deep(16, i) == i && allocateOver(i) == i) {
                ok++;
            }
        }
        checks.equal(300, ok, "collections right after framed natives returned");
    }

    private static int allocateOver(int i) {
        byte[][] keep = new byte[8][];
        for (int k = 0; k < keep.length; k++) {
            keep[k] = new byte[1024 + i];
        }
        return keep[7].length - 1024;
    }

    static native long deep(int bytes, int seed);

    static native int onHostStack();

    static native int throwNew(String className, String message);

    static native String pendingAcrossCompaction(String className, String message);

    static native String newString(int length);

    static native String newStringUTF(boolean slashToDot);

    static native int nested(String className, String message, int depth);

    static native int raise(int code);

    static native int moved();

    private FrameTests() {
    }
}
