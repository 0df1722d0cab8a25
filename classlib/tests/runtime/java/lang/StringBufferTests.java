package java.lang;

import com.torv.test.Checks;

/**
 * StringBuffer editing, growth and the copy-on-write sharing with the
 * strings toString hands out. Runs inside the runtime.
 */
public final class StringBufferTests {
    // initial capacity, characters appended at once, capacity afterwards
    private static final int[] GROW_FROM = {0, 16, 16, 16, 5};
    private static final int[] GROW_BY = {1, 40, 17, 16, 13};
    private static final int[] GROW_TO = {2, 40, 34, 16, 13};

    public static int run() {
        Checks c = new Checks("string buffers");
        growth(c);
        editing(c);
        sharing(c);
        bounds(c);
        return c.finish();
    }

    private static String chars(int n) {
        StringBuffer b = new StringBuffer(n);
        for (int i = 0; i < n; i++) {
            b.append((char) ('a' + i % 26));
        }
        return b.toString();
    }

    private static void growth(Checks c) {
        for (int i = 0; i < GROW_FROM.length; i++) {
            StringBuffer b = new StringBuffer(GROW_FROM[i]);
            if (GROW_BY[i] == 1) {
                b.append('x');
            } else {
                b.append(chars(GROW_BY[i]));
            }
            c.equal(GROW_TO[i], b.capacity(), "capacity " + GROW_FROM[i] + " after " + GROW_BY[i] + " chars");
        }
        c.equal(16, new StringBuffer().capacity(), "default capacity");
        c.equal(19, new StringBuffer("abc").capacity(), "capacity of StringBuffer(String)");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                new StringBuffer(-1);
            }
        }) instanceof NegativeArraySizeException, "a negative capacity");
    }

    private static void editing(Checks c) {
        c.equal("null", new StringBuffer().append((String) null).toString(), "append(null)");
        c.equal("atrue7x", new StringBuffer("a").append(true).append(7).append((Object) "x").toString(), "typed appends");
        c.equal("bcd", new StringBuffer().append("abcde".toCharArray(), 1, 3).toString(), "append(char[], 1, 3)");
        c.equal("anullbc", new StringBuffer("abc").insert(1, (String) null).toString(), "insert(null)");
        c.equal("xabc", new StringBuffer("abc").insert(0, 'x').toString(), "insert at the start");
        c.equal("abc12", new StringBuffer("abc").insert(3, 12).toString(), "insert at the end");
        c.equal("a--bc", new StringBuffer("abc").insert(1, "--".toCharArray()).toString(), "insert(char[])");
        c.equal("ab", new StringBuffer("abcdef").delete(2, 100).toString(), "delete clamps the end");
        c.equal("abcdef", new StringBuffer("abcdef").delete(3, 3).toString(), "empty delete");
        c.equal("acd", new StringBuffer("abcd").deleteCharAt(1).toString(), "deleteCharAt");
        c.equal("dcba", new StringBuffer("abcd").reverse().toString(), "reverse");
        StringBuffer padded = new StringBuffer("ab");
        padded.setLength(4);
        c.check(padded.length() == 4 && padded.charAt(2) == 0 && padded.charAt(3) == 0, "setLength pads with U+0000");
        padded.setLength(1);
        c.equal("a", padded.toString(), "setLength truncates");
        char[] out = new char[3];
        new StringBuffer("wxyz").getChars(1, 4, out, 0);
        c.equal("xyz", new String(out), "getChars");
        c.equal("ab", new String(new StringBuffer("ab")), "String(StringBuffer)");
    }

    /** A string from toString never changes, whatever happens to the buffer afterwards. */
    private static void sharing(Checks c) {
        StringBuffer b = new StringBuffer("abc");
        String s = b.toString();
        b.setCharAt(0, 'X');
        c.equal("abc", s, "setCharAt after toString");
        c.equal("Xbc", b.toString(), "setCharAt changes the buffer");

        b = new StringBuffer("abc");
        s = b.toString();
        b.append("def");
        c.equal("abc", s, "append after toString");

        b = new StringBuffer("abc");
        s = b.toString();
        b.setLength(0);
        b.append("xyz");
        c.equal("abc", s, "setLength(0) and append after toString");

        String[] edits = new String[5];
        b = new StringBuffer("abcd");
        s = b.toString();
        edits[0] = b.insert(0, 'z').toString();
        edits[1] = b.delete(0, 2).toString();
        edits[2] = b.deleteCharAt(0).toString();
        edits[3] = b.reverse().toString();
        edits[4] = b.append('q').toString();
        String[] expected = {"zabcd", "bcd", "cd", "dc", "dcq"};
        c.equal("abcd", s, "edits after toString leave the first string");
        for (int i = 0; i < edits.length; i++) {
            c.equal(expected[i], edits[i], "edit " + i + " keeps its own string");
        }
        c.equal("zabcd", edits[0], "later edits leave earlier strings");
    }

    private static void bounds(Checks c) {
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("ab").insert(-1, "x");
            }
        }, "insert(-1)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("ab").insert(3, "x");
            }
        }, "insert past the end");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").delete(2, 1);
            }
        }, "delete with start after end");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").delete(-1, 2);
            }
        }, "delete(-1, 2)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").charAt(3);
            }
        }, "charAt(length)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").setCharAt(-1, 'x');
            }
        }, "setCharAt(-1)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").deleteCharAt(3);
            }
        }, "deleteCharAt(length)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").setLength(-1);
            }
        }, "setLength(-1)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("abc").getChars(0, 3, new char[2], 0);
            }
        }, "getChars into a short array");
    }

    private StringBufferTests() {
    }
}
