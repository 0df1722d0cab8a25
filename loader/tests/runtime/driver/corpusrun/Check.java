package corpusrun;

import com.torv.test.Checks;

/**
 * The corpus's checks, counted by the in-runtime tests' harness as the area
 * "corpus", each failure on one line. A vector is named by its line in the
 * vectors file, which holds its arguments.
 */
public final class Check {
    private final Checks checks = new Checks("corpus");
    private int lastVector;

    public void i(String method, int vector, int got, int want) {
        if (got == want) {
            pass(vector);
        } else {
            fail(method, vector, Hex.of(want), Hex.of(got));
        }
    }

    public void j(String method, int vector, long got, long want) {
        if (got == want) {
            pass(vector);
        } else {
            fail(method, vector, Hex.of(want), Hex.of(got));
        }
    }

    public void f(String method, int vector, float got, float want) {
        if (Bits.same(got, want)) {
            pass(vector);
        } else {
            fail(method, vector, Hex.of(Bits.of(want)), Hex.of(Bits.of(got)));
        }
    }

    public void d(String method, int vector, double got, double want) {
        if (Bits.same(got, want)) {
            pass(vector);
        } else {
            fail(method, vector, Hex.of(Bits.of(want)), Hex.of(Bits.of(got)));
        }
    }

    /** The JDK threw where the call returned. */
    public void missed(String method, int vector, String want) {
        fail(method, vector, want + " thrown", "a return");
    }

    public void thrown(String method, int vector, String want, Throwable t) {
        String got = t.getClass().getName();
        if (got.equals(want)) {
            pass(vector);
        } else {
            fail(method, vector, want + " thrown", got + " thrown");
        }
    }

    /** A run of calls ended by a throw no vector expected. */
    public void threw(String where, Throwable t) {
        failure(where + " threw " + t.getClass().getName() + " after vector " + lastVector);
    }

    /** One line of the object-level calls against the JDK's. */
    void line(int number, String want, String got) {
        if (got.equals(want)) {
            checks.pass();
        } else {
            failure("object call " + number + ": expected \"" + want + "\", got \"" + got + "\"");
        }
    }

    void failure(String text) {
        checks.fail(text);
    }

    /** Prints the closing line and ends the program: 0 when nothing failed, 6 otherwise. */
    public void finish() {
        Checks.exitWithTotals(0);
    }

    private void pass(int vector) {
        checks.pass();
        lastVector = vector;
    }

    private void fail(String method, int vector, String want, String got) {
        lastVector = vector;
        failure("vector " + vector + " " + method + ": expected " + want + ", got " + got);
    }
}
