package com.torv.test;

/**
 * Pass and fail counts of one test area, for every test that runs inside
 * the runtime (no reflection, no JDK): the class library's and the
 * runtime's areas and the compiler corpus's run. A failure prints
 * "area: FAILED what"; finish prints "area: N passed, N failed"; the counts
 * of every area are also kept for the closing line of a test program,
 * which exitWithTotals prints before it ends the program.
 */
public final class Checks {
    /** A piece of code expected to throw. */
    public abstract static class Attempt {
        public abstract void run() throws Throwable;
    }

    private static int allPassed;
    private static int allFailed;

    private final String area;
    private int passed;
    private int failed;

    public Checks(String area) {
        this.area = area;
    }

    public void check(boolean ok, String what) {
        if (ok) {
            passed++;
            allPassed++;
        } else {
            failed++;
            allFailed++;
            System.out.println(area + ": FAILED " + what);
        }
    }

    /** A check that passed, counted without building its description. */
    public void pass() {
        passed++;
        allPassed++;
    }

    /** A check that failed. */
    public void fail(String what) {
        check(false, what);
    }

    public void equal(String expected, String actual, String what) {
        check(expected.equals(actual), what + ": expected \"" + expected + "\", got \"" + actual + "\"");
    }

    public void equal(int expected, int actual, String what) {
        check(expected == actual, what + ": expected " + expected + ", got " + actual);
    }

    /** What attempt throws, or null when it returns. */
    public static Throwable thrown(Attempt attempt) {
        try {
            attempt.run();
        } catch (Throwable t) {
            return t;
        }
        return null;
    }

    /** The class name of t, or "nothing" for null. */
    public static String nameOf(Throwable t) {
        return t == null ? "nothing" : t.getClass().getName();
    }

    /** Checks that attempt throws an instance of exactly the named class. */
    public void throwsExactly(String className, Attempt attempt, String what) {
        String got = nameOf(thrown(attempt));
        check(className.equals(got), what + " throws " + className + ", got " + got);
    }

    public void throwsStringIndex(Attempt attempt, String what) {
        check(thrown(attempt) instanceof StringIndexOutOfBoundsException, what + " throws StringIndexOutOfBoundsException");
    }

    /** A time span checked as "at least min, well under max" milliseconds; never tighter. */
    public void took(long elapsed, int min, int max, String what) {
        // The clock counts whole milliseconds, so a span can read one short.
        check(elapsed >= min - 1 && elapsed < max, what + " took " + (int) elapsed + " ms, expected " + min
                + " to " + max);
    }

    /** Prints the closing line and returns the number of failures. */
    public int finish() {
        System.out.println(area + ": " + passed + " passed, " + failed + " failed");
        return failed;
    }

    /**
     * Prints the closing line of a test program, "N passed, N failed" over
     * every area (failures counted elsewhere added), and ends the program:
     * status 0 when nothing failed, else 6.
     */
    public static void exitWithTotals(int otherFailures) {
        int failed = allFailed + otherFailures;
        System.out.println(allPassed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 6);
    }

    /** Checks passed so far in every area. */
    public static int allPassed() {
        return allPassed;
    }

    /** Checks failed so far in every area. */
    public static int allFailed() {
        return allFailed;
    }
}
