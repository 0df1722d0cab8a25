package torvtest;

import com.torv.test.Checks;

/**
 * How exceptions travel: through many frames, through finally on every exit
 * path, to the handler that matches in a class tree deeper than the
 * superclass display, rethrown, and out of synchronized methods and blocks
 * (each hold released exactly once). Plus the texts of throwables. Runs
 * inside the runtime and on the JDK.
 */
public final class ExceptionTests {
    /** Depth 4 below Object (Throwable, Exception, RuntimeException above it). */
    static class Level4 extends RuntimeException {
        Level4() {
        }

        Level4(String message) {
            super(message);
        }
    }

    static class Level5 extends Level4 {
    }

    static class Level6 extends Level5 {
    }

    static class Level7 extends Level6 {
    }

    /** Says whether printStackTrace asked for its text through the virtual call. */
    static final class Announced extends Exception {
        boolean asked;

        public String toString() {
            asked = true;
            return "torvtest: this exception's trace is printed on purpose";
        }
    }

    /** An object whose monitor the thrower takes in several ways. */
    static final class Guarded {
        synchronized void failAfter(int holds) {
            if (holds == 1) {
                throw new Level5();
            }
            failAfter(holds - 1);
        }

        synchronized void failInBlock() {
            synchronized (this) {
                throw new Level6();
            }
        }

        static synchronized void failStatic() {
            throw new Level7();
        }

        static synchronized boolean enterStatic() {
            return true;
        }
    }

    private static final int DEPTH = 200;

    private static int finallies;

    public static int run() {
        Checks c = new Checks("exceptions");
        throughFrames(c);
        finallyPaths(c);
        catchMatching(c);
        rethrowing(c);
        synchronizedFrames(c);
        texts(c);
        return c.finish();
    }

    private static void throughFrames(Checks c) {
        Level4 thrown = new Level4();
        finallies = 0;
        try {
            dive(DEPTH, thrown);
            c.check(false, "an exception thrown " + DEPTH + " frames down returns");
        } catch (Level4 e) {
            c.check(e == thrown, "the same exception arrives " + DEPTH + " frames up");
        }
        c.equal(DEPTH + 1, finallies, "every frame's finally ran on the way up");
        c.equal(DEPTH, catchHalfway(DEPTH), "a handler half-way up resumes its frame");
    }

    private static void dive(int n, Level4 thrown) {
        try {
            if (n == 0) {
                throw thrown;
            }
            dive(n - 1, thrown);
        } finally {
            finallies++;
        }
    }

    /** Catches at depth / 2 what depth 0 throws, then returns normally through the rest. */
    private static int catchHalfway(int n) {
        if (n == 0) {
            throw new Level6();
        }
        if (n == DEPTH / 2) {
            try {
                return catchHalfway(n - 1) + 1;
            } catch (Level6 e) {
                return n;
            }
        }
        return catchHalfway(n - 1) + 1;
    }

    private static void finallyPaths(Checks c) {
        StringBuffer log = new StringBuffer();
        c.equal(1, returnThrough(log), "return from try");
        c.equal("tf", log.toString(), "finally after a return");
        c.equal(2, finallyReturns(), "a return in finally replaces the try's");
        c.equal(5, finallySwallows(), "a return in finally discards the exception");
        c.equal("0f1ff", breakThrough(), "finally on break");
        c.equal("0ff2f", continueThrough(), "finally on continue");
        c.equal("io", breakOuter(), "a labelled break runs the inner then the outer finally");
        c.equal("1c2", nested(), "nested try: inner finally, catch, outer finally");
        c.equal("cf", throwFromCatch(), "finally after an exception thrown by a catch block");
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    throw new Level5();
                } finally {
                    throw new Level6();
                }
            }
        });
        c.equal("torvtest.ExceptionTests$Level6", Checks.nameOf(t), "an exception from finally replaces the first");
        int[] count = new int[1];
        try {
            throwThroughFinally(count);
        } catch (Level4 e) {
            count[0] += 10;
        }
        c.equal(11, count[0], "finally on throw, then the caller's handler");
    }

    private static int returnThrough(StringBuffer log) {
        try {
            log.append('t');
            return 1;
        } finally {
            log.append('f');
        }
    }

    private static int finallyReturns() {
        try {
            return 1;
        } finally {
            return 2;
        }
    }

    private static int finallySwallows() {
        try {
            throw new Level4();
        } finally {
            return 5;
        }
    }

    private static String breakThrough() {
        StringBuffer log = new StringBuffer();
        for (int i = 0; i < 5; i++) {
            try {
                if (i == 2) {
                    break;
                }
                log.append(i);
            } finally {
                log.append('f');
            }
        }
        return log.toString();
    }

    private static String continueThrough() {
        StringBuffer log = new StringBuffer();
        for (int i = 0; i < 3; i++) {
            try {
                if (i == 1) {
                    continue;
                }
                log.append(i);
            } finally {
                log.append('f');
            }
        }
        return log.toString();
    }

    private static String breakOuter() {
        StringBuffer log = new StringBuffer();
        outer:
        for (int i = 0; i < 3; i++) {
            try {
                for (int j = 0; j < 3; j++) {
                    try {
                        break outer;
                    } finally {
                        log.append('i');
                    }
                }
            } finally {
                log.append('o');
            }
        }
        return log.toString();
    }

    private static String nested() {
        StringBuffer log = new StringBuffer();
        try {
            try {
                throw new Level4();
            } finally {
                log.append('1');
            }
        } catch (Level4 e) {
            log.append('c');
        } finally {
            log.append('2');
        }
        return log.toString();
    }

    private static String throwFromCatch() {
        StringBuffer log = new StringBuffer();
        try {
            try {
                throw new Level4();
            } catch (Level4 e) {
                log.append('c');
                throw new Level5();
            } finally {
                log.append('f');
            }
        } catch (Level5 e) {
            return log.toString();
        }
    }

    private static void throwThroughFinally(int[] count) {
        try {
            throw new Level4();
        } finally {
            count[0]++;
        }
    }

    /** Throws a Level4 .. Level7 instance by depth. */
    private static void raise(int depth) {
        switch (depth) {
            case 4:
                throw new Level4();
            case 5:
                throw new Level5();
            case 6:
                throw new Level6();
            default:
                throw new Level7();
        }
    }

    /** The depth of the first handler, most specific first, that catches raise(depth). */
    private static int catchMostSpecific(int depth) {
        try {
            raise(depth);
        } catch (Level7 e) {
            return 7;
        } catch (Level6 e) {
            return 6;
        } catch (Level5 e) {
            return 5;
        } catch (Level4 e) {
            return 4;
        }
        return 0;
    }

    /** 6 for a Level6 or deeper, 3 for anything else a RuntimeException catches; the inner handler wins. */
    private static int catchLevel6OrRuntime(int depth) {
        try {
            try {
                raise(depth);
            } catch (Level6 e) {
                return 6;
            }
        } catch (Level7 e) {
            return 7;
        } catch (RuntimeException e) {
            return 3;
        }
        return 0;
    }

    private static void catchMatching(Checks c) {
        int[] expectedOuter = {3, 3, 6, 6};
        for (int depth = 4; depth <= 7; depth++) {
            c.equal(depth, catchMostSpecific(depth), "Level" + depth + " caught by its own handler");
            c.equal(expectedOuter[depth - 4], catchLevel6OrRuntime(depth), "Level" + depth
                    + " against handlers for Level6 (inner) and Level7, RuntimeException (outer)");
        }
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    raise(5);
                } catch (Level6 e) {
                    throw new Level4("wrong handler");
                }
            }
        });
        c.equal("torvtest.ExceptionTests$Level5", Checks.nameOf(t), "a handler for a subclass lets the superclass pass");
        boolean caught = false;
        try {
            raise(7);
        } catch (Throwable e) {
            caught = e instanceof Level7;
        }
        c.check(caught, "a Throwable handler catches everything");
    }

    private static void rethrowing(Checks c) {
        final Level5 first = new Level5();
        final StringBuffer log = new StringBuffer();
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    throw first;
                } catch (Level5 e) {
                    log.append("caught");
                    throw e;
                }
            }
        });
        c.check(t == first && log.toString().equals("caught"), "a rethrow passes on the same object");
        t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    try {
                        throw first;
                    } catch (Throwable e) {
                        throw e;
                    }
                } catch (Throwable e) {
                    throw new Level7();
                }
            }
        });
        c.equal("torvtest.ExceptionTests$Level7", Checks.nameOf(t), "a handler that throws another exception");
    }

    private static void synchronizedFrames(Checks c) {
        final Guarded guarded = new Guarded();
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                guarded.failAfter(3);
            }
        });
        c.equal("torvtest.ExceptionTests$Level5", Checks.nameOf(t), "the exception leaves three synchronized frames unchanged");
        c.check(!Monitors.owns(guarded), "the thrower holds no monitor after three synchronized frames");
        c.check(Monitors.takenByAnother(guarded), "another thread takes the monitor after the exception");

        t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                guarded.failInBlock();
            }
        });
        c.equal("torvtest.ExceptionTests$Level6", Checks.nameOf(t), "the exception leaves a block inside a synchronized method");
        c.check(!Monitors.owns(guarded), "the thrower holds no monitor after a block in a method");

        boolean ownedInside;
        synchronized (guarded) {
            try {
                guarded.failAfter(2);
            } catch (Level5 e) {
            }
            ownedInside = Monitors.owns(guarded);
        }
        c.check(ownedInside, "an outer hold survives an exception from inner synchronized frames");
        c.check(!Monitors.owns(guarded), "the outer hold ends with its block");

        t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                Guarded.failStatic();
            }
        });
        c.equal("torvtest.ExceptionTests$Level7", Checks.nameOf(t), "the exception leaves a static synchronized method");
        final boolean[] entered = new boolean[1];
        Thread other = new Thread(new Runnable() {
            public void run() {
                entered[0] = Guarded.enterStatic();
            }
        });
        other.start();
        c.check(Waits.ended(other, 2000) && entered[0], "another thread enters the class's monitor after the exception");
    }

    private static void texts(Checks c) {
        c.equal("torvtest.ExceptionTests$Level4", new Level4().toString(), "a throwable without message");
        c.equal("torvtest.ExceptionTests$Level4: lost", new Level4("lost").toString(), "a throwable with message");
        c.equal("java.lang.RuntimeException: x", new RuntimeException("x").toString(), "a library exception");
        Announced announced = new Announced();
        try {
            throw announced;
        } catch (Announced e) {
            e.printStackTrace();
        }
        c.check(announced.asked, "printStackTrace prints the text of the subclass's toString");
    }

    private ExceptionTests() {
    }
}
