package corpusrun;

/** Compares the object-level calls' lines, in order, with the lines the same calls wrote on the JDK. */
public final class LineCheck implements Results {
    private final Check check;
    private final String[] expected;
    private int next;

    public LineCheck(Check check, String[] expected) {
        this.check = check;
        this.expected = expected;
    }

    public void line(String text) {
        if (next < expected.length) {
            check.line(next + 1, expected[next], text);
        } else {
            check.failure("object call " + (next + 1) + " not made on the JDK: \"" + text + "\"");
        }
        next++;
    }

    /** Every line the JDK wrote must have come. */
    public void finish() {
        if (next < expected.length) {
            check.failure("object calls stopped at line " + (next + 1) + " of " + expected.length
                    + ", before \"" + expected[next] + "\"");
        }
    }
}
