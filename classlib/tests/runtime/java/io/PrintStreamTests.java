package java.io;

import com.torv.test.Checks;

/**
 * PrintStream: each print form as String.valueOf gives it, line ends, the
 * order of text and raw bytes, errors that set the flag instead of
 * escaping, and the close protocol. Runs inside the runtime.
 */
public final class PrintStreamTests {
    /** A print stream whose error flag a test can set. */
    private static final class Flagging extends PrintStream {
        Flagging(OutputStream out) {
            super(out);
        }

        void flag() {
            setError();
        }
    }

    public static int run() {
        Checks c = new Checks("print streams");
        printForms(c);
        order(c);
        failures(c);
        closing(c);
        console(c);
        return c.finish();
    }

    /** What print and println of value wrote, given its kind (see printOne). */
    private static void printForms(Checks c) {
        Object[] objects = {null, "text", new StringBuffer("buffer"), new Object() {
            public String toString() {
                return "custom";
            }
        }};
        int[] ints = {0, -1, Integer.MIN_VALUE, Integer.MAX_VALUE};
        long[] longs = {0L, Long.MIN_VALUE, Long.MAX_VALUE, 1234567890123L};
        float[] floats = {0.0f, -0.0f, Float.NaN, Float.MIN_VALUE, Float.MAX_VALUE, 1.0E10f, 0.001f,
            Float.NEGATIVE_INFINITY};
        double[] doubles = {0.0, -0.0, Double.NaN, Double.MIN_VALUE, Double.MAX_VALUE, 1.0E-5, 123456789.0,
            Double.POSITIVE_INFINITY};
        char[] chars = {'x', '\u0000', '\u00E9', ' '};
        for (int line = 0; line < 2; line++) {
            boolean ln = line == 1;
            String end = ln ? "\n" : "";
            String form = ln ? "println" : "print";
            for (int i = 0; i < ints.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(ints[i]);
                } else {
                    p.print(ints[i]);
                }
                c.equal(String.valueOf(ints[i]) + end, b.toString(), form + " of the int " + ints[i]);
            }
            for (int i = 0; i < longs.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(longs[i]);
                } else {
                    p.print(longs[i]);
                }
                c.equal(String.valueOf(longs[i]) + end, b.toString(), form + " of a long");
            }
            for (int i = 0; i < floats.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(floats[i]);
                } else {
                    p.print(floats[i]);
                }
                c.equal(String.valueOf(floats[i]) + end, b.toString(), form + " of a float");
            }
            for (int i = 0; i < doubles.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(doubles[i]);
                } else {
                    p.print(doubles[i]);
                }
                c.equal(String.valueOf(doubles[i]) + end, b.toString(), form + " of a double");
            }
            for (int i = 0; i < chars.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(chars[i]);
                } else {
                    p.print(chars[i]);
                }
                c.equal(String.valueOf(chars[i]) + end, b.toString(), form + " of the char " + (int) chars[i]);
            }
            for (int i = 0; i < objects.length; i++) {
                ByteArrayOutputStream b = new ByteArrayOutputStream();
                PrintStream p = new PrintStream(b);
                if (ln) {
                    p.println(objects[i]);
                } else {
                    p.print(objects[i]);
                }
                c.equal(String.valueOf(objects[i]) + end, b.toString(), form + " of the object " + objects[i]);
            }
            ByteArrayOutputStream b = new ByteArrayOutputStream();
            PrintStream p = new PrintStream(b);
            String none = null;
            if (ln) {
                p.println(true);
                p.println(false);
                p.println(none);
                p.println("s");
                p.println(new char[] {'a', 'b'});
                p.println();
            } else {
                p.print(true);
                p.print(false);
                p.print(none);
                p.print("s");
                p.print(new char[] {'a', 'b'});
            }
            c.equal(ln ? "true\nfalse\nnull\ns\nab\n\n" : "truefalsenullsab", b.toString(),
                    form + " of booleans, a null String, a String and a char[]");
        }
    }

    private static void order(Checks c) {
        StreamProbe probe = new StreamProbe();
        PrintStream p = new PrintStream(probe);
        p.print("ab");
        p.write('-');
        p.print('c');
        p.write(new byte[] {0x31, 0x32, 0x33}, 1, 2);
        p.println("d");
        c.equal("ab-c23d\n", probe.bytes.toString(), "text and raw bytes keep their order");
        int before = probe.singleWrites;
        p.println();
        c.equal(before + 1, probe.singleWrites, "println() writes one byte");
        c.equal(0x0A, probe.bytes.toByteArray()[probe.bytes.size() - 1], "and that byte is 0x0A");
        c.check(!p.checkError(), "no error on a working stream");
        c.equal(1, probe.flushes, "checkError flushes an open stream");
    }

    private static void failures(Checks c) {
        StreamProbe probe = new StreamProbe();
        probe.failing = true;
        PrintStream p = new PrintStream(probe);
        String got = "nothing";
        try {
            p.print("x");
            p.println(1);
            p.write(1);
            p.write(new byte[2], 0, 2);
            p.flush();
        } catch (Throwable t) {
            got = t.toString();
        }
        c.equal("nothing", got, "a failing stream's IOExceptions do not escape");
        c.check(p.checkError(), "checkError reports them");
        Flagging flagged = new Flagging(new ByteArrayOutputStream());
        c.check(!flagged.checkError(), "a new stream has no error");
        flagged.flag();
        c.check(flagged.checkError(), "setError sets the flag");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                new PrintStream(null);
            }
        }, "a print stream over null");
    }

    private static void closing(Checks c) {
        StreamProbe probe = new StreamProbe();
        PrintStream p = new PrintStream(probe);
        p.print("kept");
        c.check(!p.checkError(), "no error before close");
        p.close();
        p.close();
        c.equal(1, probe.closes, "close closes the underlying stream once");
        int flushes = probe.flushes;
        String got = "nothing";
        try {
            p.print("lost");
            p.println();
            p.write(1);
            p.write(new byte[1], 0, 1);
            p.println(2.5);
            p.flush();
        } catch (Throwable t) {
            got = t.toString();
        }
        c.equal("nothing", got, "operations after close do not throw");
        c.check(p.checkError(), "checkError reports the operations after close");
        c.equal(flushes, probe.flushes, "checkError does not flush a closed stream");
        c.equal("kept", probe.bytes.toString(), "nothing reaches the stream after close");
        StreamProbe failing = new StreamProbe();
        PrintStream q = new PrintStream(failing);
        failing.failing = true;
        q.close();
        c.check(q.checkError(), "a failing close sets the flag");
    }

    private static void console(Checks c) {
        c.check(System.out == System.err, "System.out and System.err are one stream");
        c.check(!System.out.checkError(), "the console has no error");
        OutputStream discarding = java.lang.DiscardingProbe.stream();
        PrintStream p = new PrintStream(discarding);
        p.println("dropped");
        c.check(!p.checkError(), "the discarding stream takes everything without error");
    }

    private PrintStreamTests() {
    }
}
