package java.util;

import com.torv.test.Checks;

/**
 * Vector and Stack inside the runtime: growth sequences against the host
 * model's (CollectionsExpected, generated at build time), element moves,
 * searching, enumeration, text form, every exception, and which methods
 * hold the monitor.
 */
public final class VectorTests {
    public static int run() {
        Checks c = new Checks("vectors");
        for (int i = 0; i < CollectionsExpected.VECTOR_CASES.length; i++) {
            growth(c, CollectionsExpected.VECTOR_CASES[i], CollectionsExpected.VECTOR_RESULTS[i]);
        }
        moves(c);
        searching(c);
        enumeration(c);
        errors(c);
        stack(c);
        monitors(c);
        return c.finish();
    }

    private static int number(String text) {
        boolean negative = text.charAt(0) == '-';
        int value = 0;
        for (int i = negative ? 1 : 0; i < text.length(); i++) {
            value = value * 10 + text.charAt(i) - '0';
        }
        return negative ? -value : value;
    }

    /** Runs a case's operations and compares capacity/size after each with the model's. */
    private static void growth(Checks c, String vectorCase, String expected) {
        String[] tokens = HashtableTests.words(vectorCase);
        Vector v;
        if (tokens[0].equals("default")) {
            v = new Vector();
        } else if (tokens[0].equals("stack")) {
            v = new Stack();
        } else {
            v = new Vector(number(tokens[0]), number(tokens[1]));
        }
        StringBuffer got = new StringBuffer();
        for (int i = 2; i < tokens.length; i++) {
            String op = tokens[i];
            if (op.equals("add")) {
                v.addElement("e" + i);
            } else if (op.equals("push")) {
                ((Stack) v).push("e" + i);
            } else if (op.equals("insert")) {
                v.insertElementAt("e" + i, 0);
            } else if (op.equals("trim")) {
                v.trimToSize();
            } else if (op.startsWith("ensure=")) {
                v.ensureCapacity(number(op.substring(7)));
            } else if (op.startsWith("size=")) {
                v.setSize(number(op.substring(5)));
            }
            if (got.length() > 0) {
                got.append(' ');
            }
            got.append(v.capacity()).append('/').append(v.size());
        }
        c.equal(expected, got.toString(), "growth of " + vectorCase);
    }

    private static Vector of(String letters) {
        Vector v = new Vector(0, 0);
        for (int i = 0; i < letters.length(); i++) {
            v.addElement(letters.substring(i, i + 1));
        }
        return v;
    }

    private static void moves(Checks c) {
        Vector v = of("abcde");
        v.insertElementAt("x", 0);
        v.insertElementAt("y", 3);
        v.insertElementAt("z", v.size());
        c.equal("[x, a, b, y, c, d, e, z]", v.toString(), "insertElementAt at the front, inside and at the end");
        v.removeElementAt(0);
        v.removeElementAt(2);
        v.removeElementAt(v.size() - 1);
        c.equal("[a, b, c, d, e]", v.toString(), "removeElementAt at the front, inside and at the end");
        c.check(v.elementData[5] == null && v.elementData[6] == null, "removed slots are cleared");
        c.check(v.removeElement("c") && !v.removeElement("q"), "removeElement finds and misses");
        c.equal("[a, b, d, e]", v.toString(), "after removeElement");
        v.setElementAt("B", 1);
        c.equal("B", (String) v.elementAt(1), "setElementAt");
        c.check("a".equals(v.firstElement()) && "e".equals(v.lastElement()), "firstElement and lastElement");
        v.setSize(2);
        c.check(v.elementData[2] == null && v.elementData[3] == null && v.size() == 2, "setSize clears the cut slots");
        v.setSize(4);
        c.check(v.elementAt(3) == null, "setSize pads with null");
        Object[] copy = new Object[6];
        copy[5] = "kept";
        v.copyInto(copy);
        c.check("a".equals(copy[0]) && "B".equals(copy[1]) && copy[3] == null && "kept".equals(copy[5]),
                "copyInto fills the first size slots");
        v.removeAllElements();
        c.check(v.isEmpty() && v.elementData[0] == null && v.elementData[1] == null, "removeAllElements clears");
        c.equal("[]", v.toString(), "toString of an empty vector");
        Vector mixed = new Vector();
        mixed.addElement(null);
        mixed.addElement("s");
        c.equal("[null, s]", mixed.toString(), "toString through String.valueOf");
    }

    private static void searching(Checks c) {
        Vector v = of("abcab");
        v.insertElementAt(null, 2);
        // a b null c a b
        c.equal(2, v.indexOf(null), "indexOf(null) by identity");
        c.equal(2, v.lastIndexOf(null), "lastIndexOf(null)");
        c.equal(0, v.indexOf("a"), "indexOf");
        c.equal(4, v.indexOf("a", 1), "indexOf from an index");
        c.equal(-1, v.indexOf("a", 6), "indexOf from the size");
        c.equal(4, v.lastIndexOf("a"), "lastIndexOf");
        c.equal(0, v.lastIndexOf("a", 3), "lastIndexOf from an index");
        c.equal(-1, v.lastIndexOf("a", -1), "lastIndexOf from a negative index");
        c.check(v.contains("c") && !v.contains("z") && v.contains(null), "contains");
        // The argument's equals decides, not the element's.
        final Object anything = new Object() {
            public boolean equals(Object o) {
                return true;
            }
        };
        c.equal(0, v.indexOf(anything), "indexOf asks the argument's equals");
        c.equal(5, v.lastIndexOf(anything), "lastIndexOf asks the argument's equals");
        c.check(!of("q").contains(new Object()), "an element's equals is not asked for another object");
    }

    private static void enumeration(Checks c) {
        Vector v = of("abc");
        Enumeration e = v.elements();
        StringBuffer seen = new StringBuffer();
        seen.append(e.nextElement());
        v.addElement("d");
        v.removeElementAt(0);
        while (e.hasMoreElements()) {
            seen.append(e.nextElement());
        }
        c.equal("acd", seen.toString(), "an enumeration reads the vector at each call");
        final Enumeration done = e;
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() {
                done.nextElement();
            }
        }, "nextElement past the end");
        c.check(!new Vector().elements().hasMoreElements(), "an empty vector enumerates nothing");
    }

    private static final String AIOOBE = "java.lang.ArrayIndexOutOfBoundsException";

    private static void errors(Checks c) {
        final Vector v = of("abc");
        String[] names = {
            "elementAt(size())", "elementAt(-1)", "setElementAt(size())", "setElementAt(-1)",
            "removeElementAt(size())", "removeElementAt(-1)", "insertElementAt(size() + 1)", "insertElementAt(-1)",
            "indexOf(x, -1)", "lastIndexOf(x, size())", "copyInto a short array", "copyInto a wrong type",
            "new Vector(-1)", "new Vector(-1, 5)", "setSize(-1)", "firstElement of an empty vector",
            "lastElement of an empty vector",
        };
        String[] thrown = {
            AIOOBE, AIOOBE, AIOOBE, AIOOBE, AIOOBE, AIOOBE, AIOOBE, AIOOBE, AIOOBE,
            "java.lang.IndexOutOfBoundsException", AIOOBE, "java.lang.ArrayStoreException",
            "java.lang.IllegalArgumentException", "java.lang.IllegalArgumentException", AIOOBE,
            "java.util.NoSuchElementException", "java.util.NoSuchElementException",
        };
        for (int i = 0; i < names.length; i++) {
            final int which = i;
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    fail(v, which);
                }
            });
            String got = Checks.nameOf(t);
            c.check(thrown[i].equals(got) && t.getMessage() == null,
                    names[i] + " throws " + thrown[i] + " without a message, got " + got
                    + (t == null ? "" : " \"" + t.getMessage() + "\""));
        }
        c.equal("[a, b, c]", v.toString(), "failed calls change nothing");
        c.equal(3, v.size(), "failed calls leave the size");
    }

    private static void fail(Vector v, int which) {
        switch (which) {
            case 0:
                v.elementAt(v.size());
                break;
            case 1:
                v.elementAt(-1);
                break;
            case 2:
                v.setElementAt("x", v.size());
                break;
            case 3:
                v.setElementAt("x", -1);
                break;
            case 4:
                v.removeElementAt(v.size());
                break;
            case 5:
                v.removeElementAt(-1);
                break;
            case 6:
                v.insertElementAt("x", v.size() + 1);
                break;
            case 7:
                v.insertElementAt("x", -1);
                break;
            case 8:
                v.indexOf("a", -1);
                break;
            case 9:
                v.lastIndexOf("a", v.size());
                break;
            case 10:
                v.copyInto(new Object[2]);
                break;
            case 11:
                v.copyInto(new Integer[3]);
                break;
            case 12:
                new Vector(-1);
                break;
            case 13:
                new Vector(-1, 5);
                break;
            case 14:
                v.setSize(-1);
                break;
            case 15:
                new Vector().firstElement();
                break;
            default:
                new Vector().lastElement();
                break;
        }
    }

    private static void stack(Checks c) {
        Stack s = new Stack();
        c.check(s.empty() && s.capacity() == 4, "a new stack is empty with capacity 4");
        String one = "one";
        c.check(s.push(one) == one, "push returns its argument");
        s.push("two");
        s.push("three");
        s.push("two");
        c.equal(1, s.search("two"), "search of the top element");
        c.equal(4, s.search("one"), "search counts from the top");
        c.equal(-1, s.search("four"), "search of an absent element");
        c.equal("two", (String) s.peek(), "peek");
        c.equal("two", (String) s.pop(), "pop");
        c.check(s.elementData[3] == null && s.size() == 3, "pop clears the freed slot");
        c.equal(2, s.search("two"), "search after a pop");
        s.pop();
        s.pop();
        s.pop();
        c.check(s.empty(), "empty after popping everything");
        final Stack empty = s;
        c.throwsExactly("java.util.EmptyStackException", new Checks.Attempt() {
            public void run() {
                empty.pop();
            }
        }, "pop of an empty stack");
        c.throwsExactly("java.util.EmptyStackException", new Checks.Attempt() {
            public void run() {
                empty.peek();
            }
        }, "peek of an empty stack");
        c.equal(-1, s.search("one"), "search of an empty stack");
    }

    /**
     * The locking methods wait for another holder of the monitor, the others
     * do not; and calls that work through other locking steps (removeElement,
     * pop, search) leave the monitor thin, since they never re-enter it.
     */
    private static void monitors(Checks c) {
        final Stack s = new Stack();
        s.push("a");
        s.push("b");
        s.removeElement("a");
        s.search("b");
        s.pop();
        s.push("c");
        s.lastIndexOf("c");
        s.contains("c");
        c.check(com.torv.vm.threads.Monitors.getMonitorRecord(s, false) == null,
                "uncontended calls leave the monitor thin");
        MonitorProbe.check(c, s, new Checks.Attempt() {
            public void run() {
                s.addElement("d");
            }
        }, true, "Vector.addElement");
        MonitorProbe.check(c, s, new Checks.Attempt() {
            public void run() {
                s.pop();
            }
        }, true, "Stack.pop");
        MonitorProbe.check(c, s, new Checks.Attempt() {
            public void run() {
                s.size();
                s.capacity();
                s.isEmpty();
                s.empty();
                s.elements().nextElement();
            }
        }, false, "Vector.size, capacity, isEmpty, elements");
    }

    private VectorTests() {
    }
}
