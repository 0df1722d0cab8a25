package java.lang;

import com.torv.test.Checks;
import com.torv.vm.boot.VMControl;
import com.torv.vm.threads.MIDletMap;
import com.torv.vm.threads.Scheduler;

/**
 * System and Runtime: the order of arraycopy's checks and its copies
 * (overlapping, between element types, stopping at the first element that
 * does not fit), the exit refused to an untrusted MIDlet task, the heap
 * figures, the console streams and identity hashes. Runs inside the
 * runtime.
 */
public final class SystemTests {
    private static final String NPE = "java.lang.NullPointerException";
    private static final String ASE = "java.lang.ArrayStoreException";
    private static final String BOUNDS = "java.lang.ArrayIndexOutOfBoundsException";
    private static final String NONE = "nothing";
    private static final int MAX = Integer.MAX_VALUE;

    // fixture (see arrays), srcPos, dstPos, length
    private static final int[][] COPIES = {
        {0, 0, 0, 1}, {1, 0, 0, 1}, {2, -1, -1, -1},
        {3, 0, 0, 1}, {4, -1, 0, 1}, {5, 0, 0, 99}, {6, 0, 0, 1}, {7, 0, 0, 1}, {8, -1, 0, 1}, {9, 0, 0, 0},
        {10, -1, 0, 1}, {10, 0, -1, 1}, {10, 0, 0, -1}, {10, 1, 0, 4}, {10, 0, 1, 4}, {10, 1, 0, MAX},
        {10, 0, 1, MAX}, {10, 5, 0, 0}, {10, 0, 5, 0},
        {10, 4, 0, 0}, {10, 0, 4, 0}, {10, 1, 0, 3}, {10, 0, 1, 3}, {10, 0, 0, 4},
        {11, 0, 1, 4}, {11, 1, 0, 4}, {11, 0, 0, 5}, {12, 0, 1, 4}, {13, 0, 1, 4}, {14, 0, 1, 4}, {15, 1, 0, 4},
        {16, 0, 1, 4}, {17, 0, 1, 3}, {17, 1, 0, 3},
        {18, 0, 1, 2}, {19, 0, 0, 2}, {20, 0, 0, 3}, {21, 0, 0, 2}, {22, 0, 0, 2}, {23, 0, 0, 1}, {24, 0, 0, 1},
        {24, 0, 0, 0}, {25, 0, 0, 1},
    };
    private static final String[] THROWS = {
        NPE, NPE, NPE,
        ASE, ASE, ASE, ASE, ASE, ASE, ASE,
        BOUNDS, BOUNDS, BOUNDS, BOUNDS, BOUNDS, BOUNDS,
        BOUNDS, BOUNDS, BOUNDS,
        NONE, NONE, NONE, NONE, NONE,
        NONE, NONE, NONE, NONE, NONE, NONE, NONE,
        NONE, NONE, NONE,
        NONE, ASE, NONE, NONE, ASE, NONE, ASE,
        NONE, ASE,
    };
    /** The destination afterwards; null where there is none. */
    private static final String[] AFTER = {
        "0 0 0 0", null, null,
        "0 0 0 0", null, "0 0 0 0", "null null null null", "0 0 0 0", "0 0 0 0", "0 0 0 0",
        "0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0", "0 0 0 0",
        "0 0 0 0", "0 0 0 0", "0 0 0 0",
        "0 0 0 0", "0 0 0 0", "2 3 4 0", "0 1 2 3", "1 2 3 4",
        "1 1 2 3 4", "2 3 4 5 5", "1 2 3 4 5", "1 1 2 3 4", "1 1 2 3 4", "1 1 2 3 4", "2 3 4 5 5",
        "1 1 2 3 4", "a a b c", "b c d d",
        "x a b", "s -", "s null t", "[1] [2]", "[7] null", "null", "-",
        "-", null,
    };

    /** {src, dst} of a fixture; a same-array fixture gives the one array twice. */
    private static Object[] arrays(int fixture) {
        switch (fixture) {
            case 0:
                return new Object[] {null, new int[4]};
            case 1:
                return new Object[] {new int[4], null};
            case 2:
                return new Object[] {null, null};
            case 3:
                return new Object[] {"abc", new int[4]};
            case 4:
                return new Object[] {new int[4], new Object()};
            case 5:
                return new Object[] {new int[4], new long[4]};
            case 6:
                return new Object[] {new int[4], new Object[4]};
            case 7:
                return new Object[] {new Object[4], new int[4]};
            case 8:
                return new Object[] {new boolean[4], new byte[4]};
            case 9:
                return new Object[] {new char[4], new short[4]};
            case 10:
                return new Object[] {new int[] {1, 2, 3, 4}, new int[4]};
            case 11:
                return same(new int[] {1, 2, 3, 4, 5});
            case 12:
                return same(new byte[] {1, 2, 3, 4, 5});
            case 13:
                return same(new char[] {1, 2, 3, 4, 5});
            case 14:
                return same(new long[] {1, 2, 3, 4, 5});
            case 15:
                return same(new double[] {1, 2, 3, 4, 5});
            case 16:
                return same(new short[] {1, 2, 3, 4, 5});
            case 17:
                return same(new Object[] {"a", "b", "c", "d"});
            case 18:
                return new Object[] {new String[] {"a", "b"}, new Object[] {"x", "x", "x"}};
            case 19:
                return new Object[] {new Object[] {"s", new Integer(5)}, new String[] {"-", "-"}};
            case 20:
                return new Object[] {new Object[] {"s", null, "t"}, new String[3]};
            case 21:
                return new Object[] {new int[][] {{1}, {2}}, new Object[2]};
            case 22:
                return new Object[] {new Object[] {new int[] {7}, "x"}, new int[2][]};
            case 23:
                return new Object[] {new String[1], new Integer[1]};
            case 25:
                return same("not an array");
            default:
                return new Object[] {new String[] {"a"}, new Integer[] {null}};
        }
    }

    private static Object[] same(Object array) {
        return new Object[] {array, array};
    }

    public static int run() {
        Checks c = new Checks("system");
        copies(c);
        exits(c);
        runtime(c);
        streamsAndHashes(c);
        return c.finish();
    }

    private static void copies(Checks c) {
        c.equal(COPIES.length, THROWS.length, "a thrown class per copy");
        c.equal(COPIES.length, AFTER.length, "a result per copy");
        for (int i = 0; i < COPIES.length; i++) {
            final int[] row = COPIES[i];
            Object[] pair = arrays(row[0]);
            final Object src = pair[0];
            final Object dst = pair[1];
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    System.arraycopy(src, row[1], dst, row[2], row[3]);
                }
            });
            String what = "copy " + i + " (fixture " + row[0] + ", " + row[1] + ", " + row[2] + ", " + row[3] + ")";
            c.equal(THROWS[i], Checks.nameOf(t), what + " throws");
            c.check(t == null || t.getMessage() == null, what + ": no message");
            if (AFTER[i] != null) {
                String expected = AFTER[i].equals("-") ? render(arrays(row[0])[1]) : AFTER[i];
                c.equal(expected, render(dst), what + " leaves");
            }
        }
    }

    /** The elements of an array, separated by spaces; int[] elements in brackets. */
    private static String render(Object array) {
        StringBuffer b = new StringBuffer();
        int n = lengthOf(array);
        for (int i = 0; i < n; i++) {
            if (i > 0) {
                b.append(' ');
            }
            b.append(element(array, i));
        }
        return b.toString();
    }

    private static int lengthOf(Object array) {
        if (array instanceof int[]) {
            return ((int[]) array).length;
        } else if (array instanceof byte[]) {
            return ((byte[]) array).length;
        } else if (array instanceof char[]) {
            return ((char[]) array).length;
        } else if (array instanceof short[]) {
            return ((short[]) array).length;
        } else if (array instanceof long[]) {
            return ((long[]) array).length;
        } else if (array instanceof double[]) {
            return ((double[]) array).length;
        } else if (array instanceof Object[]) {
            return ((Object[]) array).length;
        }
        return 0;
    }

    private static String element(Object array, int i) {
        if (array instanceof int[]) {
            return Integer.toString(((int[]) array)[i]);
        } else if (array instanceof byte[]) {
            return Integer.toString(((byte[]) array)[i]);
        } else if (array instanceof char[]) {
            return Integer.toString(((char[]) array)[i]);
        } else if (array instanceof short[]) {
            return Integer.toString(((short[]) array)[i]);
        } else if (array instanceof long[]) {
            return Integer.toString((int) ((long[]) array)[i]);
        } else if (array instanceof double[]) {
            return Integer.toString((int) ((double[]) array)[i]);
        }
        Object e = ((Object[]) array)[i];
        if (e instanceof int[]) {
            return "[" + render(e) + "]";
        } else if (e instanceof Integer) {
            return Integer.toString(((Integer) e).intValue());
        }
        return e == null ? "null" : (String) e;
    }

    private static void exits(Checks c) {
        Object saved = Scheduler.currentTaskContext();
        try {
            MIDletMap task = new MIDletMap(false);
            MIDletMap.setCurrent(task);
            checkRefused(c, "an untrusted task");
            task.setTrustFlag(6, true);
            checkRefused(c, "a task with other trust bits but not bit 0");
        } finally {
            Scheduler.setCurrentTaskContext(saved);
        }
        c.check(!VMControl.stopRequested(), "a refused exit leaves the VM running");
    }

    private static void checkRefused(Checks c, String what) {
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                System.exit(9);
            }
        });
        c.equal("java.lang.SecurityException", Checks.nameOf(t), what + ": System.exit");
        c.check(t == null || t.getMessage() == null, what + ": no message");
        t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                Runtime.getRuntime().exit(9);
            }
        });
        c.equal("java.lang.SecurityException", Checks.nameOf(t), what + ": Runtime.exit");
    }

    private static void runtime(Checks c) {
        Runtime r = Runtime.getRuntime();
        c.check(r != null && r == Runtime.getRuntime(), "one Runtime");
        long total = r.totalMemory();
        long free = r.freeMemory();
        c.check(total > 0 && free >= 0 && free <= total, "free memory within the total");
        r.gc();
        long usedBefore = r.totalMemory() - r.freeMemory();
        byte[] big = new byte[65536];
        long usedWith = r.totalMemory() - r.freeMemory();
        c.check(usedWith - usedBefore >= big.length, "an allocation shows in the used memory");
        big = null;
        r.gc();
        c.check(r.totalMemory() - r.freeMemory() < usedWith, "Runtime.gc frees the dropped array");
    }

    private static void streamsAndHashes(Checks c) {
        c.check(System.out != null && System.out == System.err, "out and err are one stream");
        c.equal(0, System.identityHashCode(null), "identity hash of null");
        Object o = new Object();
        c.equal(o.hashCode(), System.identityHashCode(o), "identity hash of an Object is its hashCode");
        Integer boxed = new Integer(3);
        c.equal(System.identityHashCode(boxed), System.identityHashCode(boxed), "identity hash is stable");
    }

    private SystemTests() {
    }
}
