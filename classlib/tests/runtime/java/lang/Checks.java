package java.lang;

/**
 * Pass and fail counts of one test area, for tests that run inside the
 * runtime (no reflection, no JDK). finish prints "N passed, N failed"; the
 * counts of every area are also kept for the closing line of a test run.
 */
public final class Checks {
    /** A piece of code expected to throw. */
    abstract static class Attempt {
        abstract void run();
    }

    private static int allPassed;
    private static int allFailed;

    private final String area;
    private int passed;
    private int failed;

    Checks(String area) {
        this.area = area;
    }

    void check(boolean ok, String what) {
        if (ok) {
            passed++;
            allPassed++;
        } else {
            failed++;
            allFailed++;
            System.out.println(area + ": FAILED " + what);
        }
    }

    void equal(String expected, String actual, String what) {
        check(expected.equals(actual), what + ": expected \"" + expected + "\", got \"" + actual + "\"");
    }

    void equal(int expected, int actual, String what) {
        check(expected == actual, what + ": expected " + expected + ", got " + actual);
    }

    /** What attempt throws, or null when it returns. */
    static Throwable thrown(Attempt attempt) {
        try {
            attempt.run();
        } catch (Throwable t) {
            return t;
        }
        return null;
    }

    void throwsStringIndex(Attempt attempt, String what) {
        check(thrown(attempt) instanceof StringIndexOutOfBoundsException, what + " throws StringIndexOutOfBoundsException");
    }

    /** Prints the closing line and returns the number of failures. */
    int finish() {
        System.out.println(area + ": " + passed + " passed, " + failed + " failed");
        return failed;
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
