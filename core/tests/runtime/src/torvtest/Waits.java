package torvtest;

/**
 * Bounded waiting for thread tests: a test that would otherwise hang gives
 * up at a deadline and reports a failure instead.
 */
final class Waits {
    /** A condition polled by until. */
    abstract static class Condition {
        abstract boolean holds();
    }

    /** Polls condition until it holds or millis have passed; true when it held. */
    static boolean until(Condition condition, int millis) {
        long deadline = System.currentTimeMillis() + millis;
        while (!condition.holds()) {
            if (System.currentTimeMillis() > deadline) {
                return condition.holds();
            }
            pause(2);
        }
        return true;
    }

    /** Waits at most millis for thread to end; true when it has ended. */
    static boolean ended(final Thread thread, int millis) {
        return until(new Condition() {
            boolean holds() {
                return !thread.isAlive();
            }
        }, millis);
    }

    /** Sleeps, ignoring an interrupt (the tests that interrupt do not use this). */
    static void pause(int millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
        }
    }

    /** Milliseconds since start. */
    static long since(long start) {
        return System.currentTimeMillis() - start;
    }

    private Waits() {
    }
}
