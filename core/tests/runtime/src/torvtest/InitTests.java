package torvtest;

import com.torv.test.Checks;

/**
 * Static initialisers: run once, superclass first, on the first use; one
 * that fails raises on that use (an Error passed on as it is, any other
 * exception as a plain java.lang.Error) and every later use of the class
 * raises NoClassDefFoundError. Runs inside the runtime; on the JDK the first
 * failure is an ExceptionInInitializerError instead.
 */
public final class InitTests {
    static final StringBuffer LOG = new StringBuffer();
    static final OutOfMemoryError RAISED = new OutOfMemoryError("from an initialiser");
    static int sink;

    /** True, but not as a constant: an initialiser that always throws does not compile. */
    static boolean always() {
        return LOG != null;
    }

    static class Parent {
        static int parentValue;

        static {
            LOG.append('P');
            parentValue = 1;
        }
    }

    static final class Child extends Parent {
        static int childValue;

        static {
            LOG.append('C');
            childValue = parentValue + 1;
        }

        static int value() {
            return childValue;
        }
    }

    static final class FailsWithException {
        static int value;

        static {
            if (always()) {
                throw new IllegalStateException("in an initialiser");
            }
        }

        static int value() {
            return value;
        }
    }

    static final class FailsWithError {
        static int value;

        static {
            if (always()) {
                throw RAISED;
            }
        }
    }

    static class FailingParent {
        static int value;

        static {
            if (always()) {
                throw new IllegalArgumentException();
            }
        }
    }

    static final class ChildOfFailing extends FailingParent {
        static int own;

        static int own() {
            return own;
        }
    }

    public static int run() {
        Checks c = new Checks("initialisers");
        order(c);
        failures(c);
        return c.finish();
    }

    private static void order(Checks c) {
        c.equal(2, Child.value(), "the child's initialiser sees the parent's value");
        c.equal("PC", LOG.toString(), "the parent's initialiser runs first");
        new Child();
        c.equal(2, Child.value(), "a second use");
        c.equal("PC", LOG.toString(), "each initialiser runs once");
    }

    private static void failures(Checks c) {
        Throwable first = Checks.thrown(new Checks.Attempt() {
            public void run() {
                FailsWithException.value();
            }
        });
        c.equal("java.lang.Error", Checks.nameOf(first), "a RuntimeException in an initialiser");
        c.check(first == null || first.getMessage() == null, "the Error carries no message");
        noClassDef(c, new Checks.Attempt() {
            public void run() {
                FailsWithException.value();
            }
        }, "a call after the failure");
        noClassDef(c, new Checks.Attempt() {
            public void run() {
                FailsWithException.value = 3;
            }
        }, "a field write after the failure");

        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                sink = FailsWithError.value;
            }
        }) == RAISED, "an Error from an initialiser arrives unchanged");
        noClassDef(c, new Checks.Attempt() {
            public void run() {
                sink = FailsWithError.value;
            }
        }, "a read after an Error");

        c.equal("java.lang.Error", Checks.nameOf(Checks.thrown(new Checks.Attempt() {
            public void run() {
                ChildOfFailing.own();
            }
        })), "the superclass's failure on the child's first use");
        noClassDef(c, new Checks.Attempt() {
            public void run() {
                ChildOfFailing.own();
            }
        }, "the child after its superclass failed");
        noClassDef(c, new Checks.Attempt() {
            public void run() {
                sink = FailingParent.value;
            }
        }, "the failed superclass itself");
    }

    private static void noClassDef(Checks c, Checks.Attempt attempt, String what) {
        c.throwsExactly("java.lang.NoClassDefFoundError", attempt, what);
    }

    private InitTests() {
    }
}
