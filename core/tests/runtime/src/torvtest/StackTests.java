package torvtest;

import com.torv.test.Checks;

/**
 * Thread stacks: a recursion deeper than a new thread's first stack grows
 * the stack and keeps every frame's values; unbounded recursion raises the
 * stack-overflow error (an OutOfMemoryError whose class name ends in
 * StackOverflowError), releases the monitors of the frames it unwinds, and
 * leaves the thread able to overflow and recover again. Runs inside the
 * runtime; on the JDK the overflow error is no OutOfMemoryError.
 */
public final class StackTests {
    private static final Object MARK = new Object();

    /** The deepest level climb reached, written on every level. */
    private static int reached;

    /** What one thread's stack run found. */
    static final class Outcome {
        int depth;
        Throwable overflow;
        Throwable secondOverflow;
        int sum;
        int twinSum;
        Throwable twinOverflow;
        int expectedSum;
        boolean afterwards;
        int traced;
    }

    /** The sum of level .. limit - 1, recursing once per level and keeping keep in every frame. */
    private static int climb(int level, int limit, Object keep) {
        if (level == limit) {
            return keep == MARK ? 0 : Integer.MIN_VALUE;
        }
        reached = level;
        int below = climb(level + 1, limit, keep);
        return keep == MARK ? below + level : Integer.MIN_VALUE;
    }

    /**
     * The same sum as climb with two calls a level, the second returning at
     * once: a method that tests the stack (and the switch request) only on
     * the path that calls, after its first compare.
     */
    private static int twinClimb(int level, int limit, Object keep) {
        if (level >= limit) {
            return keep == MARK ? 0 : 1;
        }
        return twinClimb(level + 1, limit, keep) + twinClimb(limit, limit, keep) + level;
    }

    /** The number of frames a Throwable made at the bottom of a recursion of the given depth records. */
    private static int traceDepth(int level, int limit) {
        if (level == limit) {
            Throwable t = new Throwable();
            int n = 0;
            while (com.torv.vm.stacks.StackTrace.entry(t, n) != 0) {
                n++;
            }
            return n;
        }
        return traceDepth(level + 1, limit);
    }

    /** Recursion until the stack runs out; what it throws, with the depth reached. */
    private static Throwable overflow(Outcome outcome) {
        reached = 0;
        try {
            climb(0, Integer.MAX_VALUE, MARK);
        } catch (Throwable t) {
            outcome.depth = reached;
            return t;
        }
        return null;
    }

    /** Runs body on a new thread of its own stack and waits for it; false when it did not end. */
    private static boolean onNewThread(Runnable body) {
        Thread thread = new Thread(body);
        thread.start();
        return Waits.ended(thread, 10000);
    }

    static final class Guard {
        int holds;

        synchronized void lockDeeper() {
            holds++;
            lockDeeper();
        }
    }

    public static int run() {
        Checks c = new Checks("stacks");
        final Outcome measured = new Outcome();
        c.check(onNewThread(new Runnable() {
            public void run() {
                measured.overflow = overflow(measured);
            }
        }), "the measuring thread ends");
        checkOverflow(c, measured.overflow, "unbounded recursion on a new thread");

        final int limit = measured.depth * 6 / 10;
        final Outcome grown = new Outcome();
        c.check(onNewThread(new Runnable() {
            public void run() {
                grown.expectedSum = (int) ((long) limit * (limit - 1) / 2);
                grown.sum = climb(0, limit, MARK);
                grown.twinSum = twinClimb(0, limit / 2, MARK);
                try {
                    twinClimb(0, Integer.MAX_VALUE, MARK);
                } catch (Throwable t) {
                    grown.twinOverflow = t;
                }
                grown.overflow = overflow(grown);
                grown.secondOverflow = overflow(grown);
                grown.afterwards = climb(0, 100, MARK) == 4950;
                grown.traced = traceDepth(0, limit);
            }
        }), "the growing thread ends");
        c.check(limit > 100, "overflow depth " + measured.depth + " leaves room for a deep recursion");
        c.equal(grown.expectedSum, grown.sum, "a recursion of " + limit + " levels on a fresh stack keeps its frames");
        c.equal((int) ((long) (limit / 2) * (limit / 2 - 1) / 2), grown.twinSum,
                "a recursion of two calls a level, " + limit / 2 + " levels, keeps its frames");
        checkOverflow(c, grown.twinOverflow, "unbounded recursion of two calls a level");
        checkOverflow(c, grown.overflow, "overflow after the stack grew");
        checkOverflow(c, grown.secondOverflow, "a second overflow on the same thread");
        c.check(grown.afterwards, "the thread recurses normally after two overflows");
        c.check(grown.traced > limit, "a trace made on a grown stack lists every frame: " + grown.traced);

        Outcome main = new Outcome();
        checkOverflow(c, overflow(main), "unbounded recursion on the running thread");
        c.equal(4950, climb(0, 100, MARK), "the running thread recurses normally afterwards");

        final Guard guard = new Guard();
        final Throwable[] locked = new Throwable[1];
        final boolean[] released = new boolean[1];
        c.check(onNewThread(new Runnable() {
            public void run() {
                try {
                    guard.lockDeeper();
                } catch (Throwable t) {
                    locked[0] = t;
                }
                released[0] = !Monitors.owns(guard);
            }
        }), "the thread overflowing in synchronized frames ends");
        checkOverflow(c, locked[0], "recursion of a synchronized method");
        c.check(guard.holds > 100, "the synchronized recursion went deep: " + guard.holds);
        c.check(released[0], "the overflowing thread holds the monitor no more");
        c.check(Monitors.takenByAnother(guard), "another thread takes the monitor after the overflow");
        return c.finish();
    }

    private static void checkOverflow(Checks c, Throwable t, String what) {
        String name = Checks.nameOf(t);
        c.check(t instanceof OutOfMemoryError && t.getClass() != new OutOfMemoryError().getClass(),
                what + " throws a subclass of OutOfMemoryError, got " + name);
        // The runtime may keep its own classes nameless; Class then names them by number.
        c.check(name.endsWith("StackOverflowError") || name.startsWith("SystemClass"),
                what + ": the class is the stack-overflow error, got " + name);
    }

    private StackTests() {
    }
}
