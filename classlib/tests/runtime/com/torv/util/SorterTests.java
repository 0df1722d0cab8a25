package com.torv.util;

import com.torv.test.Checks;

/**
 * Sorter: small and random cases, and the inputs that partition worst
 * (sorted, reversed, all equal) at sizes that overflow a default thread
 * stack when the recursion follows the input order.
 */
final class SorterTests {
    /** Orders Integers by value. */
    private static final class ByValue implements Ordering {
        public int compare(Object first, Object second) {
            int a = ((Integer) first).intValue();
            int b = ((Integer) second).intValue();
            return a < b ? -1 : a == b ? 0 : 1;
        }
    }

    /** An element ordered by a key that many elements share. */
    private static final class Keyed {
        final int key;

        Keyed(int key) {
            this.key = key;
        }
    }

    static void run(Checks c) {
        small(c);
        random(c);
        vectors(c);
        onDefaultStack(c);
    }

    private static String text(int[] a) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            s.append(i == 0 ? "" : ",").append(a[i]);
        }
        return s.toString();
    }

    private static void small(Checks c) {
        int[][] inputs = {{3, 1, 2, 1}, {}, {5}, {2, 1}, {1, 2}, {0x7FFFFFFF, 0x80000000, 0, -1, 1},
            {4, 4, 4, 1, 4}};
        String[] sorted = {"1,1,2,3", "", "5", "1,2", "1,2", "-2147483648,-1,0,1,2147483647", "1,4,4,4,4"};
        for (int i = 0; i < inputs.length; i++) {
            Sorter.sort(inputs[i]);
            c.equal(sorted[i], text(inputs[i]), "sort case " + i);
        }
    }

    /** Ascending and a permutation of the input: the sum and the sum of squares are kept. */
    private static boolean sortedPermutation(int[] a, long sum, long squares) {
        long s = 0;
        long q = 0;
        for (int i = 0; i < a.length; i++) {
            if (i > 0 && a[i - 1] > a[i]) {
                return false;
            }
            s += a[i];
            q += (long) a[i] * a[i];
        }
        return s == sum && q == squares;
    }

    private static void random(Checks c) {
        java.util.Random r = new java.util.Random(7);
        int[] sizes = {3, 17, 256, 2000};
        int[] ranges = {3, 10, 1000, 0};
        for (int t = 0; t < sizes.length; t++) {
            int[] a = new int[sizes[t]];
            long sum = 0;
            long squares = 0;
            for (int i = 0; i < a.length; i++) {
                a[i] = ranges[t] == 0 ? r.nextInt() : r.nextInt(ranges[t]);
                sum += a[i];
                squares += (long) a[i] * a[i];
            }
            Sorter.sort(a);
            c.check(sortedPermutation(a, sum, squares), "sort of " + sizes[t] + " random ints");
        }
    }

    private static void vectors(Checks c) {
        java.util.Random r = new java.util.Random(11);
        CompactVector v = new CompactVector();
        for (int i = 0; i < 300; i++) {
            v.addElement(new Keyed(r.nextInt(20)));
        }
        Sorter.sortVector(v, new Ordering() {
            public int compare(Object first, Object second) {
                return ((Keyed) first).key - ((Keyed) second).key;
            }
        });
        boolean ascending = v.size() == 300;
        for (int i = 1; i < v.size() && ascending; i++) {
            ascending = ((Keyed) v.elementAt(i - 1)).key <= ((Keyed) v.elementAt(i)).key;
        }
        c.check(ascending, "sortVector of 300 random keys");
        CompactVector ints = new CompactVector();
        int[] values = {3, 1, 2, 1};
        for (int i = 0; i < values.length; i++) {
            ints.addElement(new Integer(values[i]));
        }
        Sorter.sortVector(ints, new ByValue());
        c.equal("[ 1, 1, 2, 3 ]", ints.toString(), "sortVector of 3, 1, 2, 1");
        final CompactVector two = new CompactVector();
        two.addElement(new Integer(2));
        two.addElement(new Integer(1));
        c.throwsExactly("java.lang.ClassCastException", new Checks.Attempt() {
            public void run() { Sorter.sortVector(two, "not an ordering"); } }, "sortVector with a non-ordering");
    }

    /** What the sorts on the other thread found; null until it ends. */
    private static String[] outcome;
    private static final Object OUTCOME_LOCK = new Object();

    /** The long inputs, sorted on a thread of its own with the default stack size. */
    private static void onDefaultStack(Checks c) {
        outcome = null;
        final String[] found = new String[5];
        Thread sorter = new Thread(new Runnable() {
            public void run() {
                try {
                    sortLong(found);
                } catch (Throwable t) {
                    found[4] = "stopped by " + t;
                }
                synchronized (OUTCOME_LOCK) {
                    outcome = found;
                }
            }
        });
        sorter.start();
        try {
            sorter.join();
        } catch (InterruptedException e) {
            c.fail("join interrupted");
        }
        String[] got;
        synchronized (OUTCOME_LOCK) {
            got = outcome;
        }
        String[] names = {"sort of 20 000 sorted ints", "sort of 20 000 reversed ints", "sort of 20 000 equal ints",
            "sortVector of 5 000 sorted elements", "the sorting thread"};
        for (int i = 0; i < names.length; i++) {
            c.check(got != null && got[i] == null, names[i] + ": " + (got == null ? "no outcome" : got[i]));
        }
    }

    /** Each entry of found stays null when its case passed. */
    private static void sortLong(String[] found) {
        int n = 20000;
        int[] up = new int[n];
        int[] down = new int[n];
        int[] same = new int[n];
        for (int i = 0; i < n; i++) {
            up[i] = i - 7;
            down[i] = n - i;
            same[i] = 42;
        }
        Sorter.sort(up);
        Sorter.sort(down);
        Sorter.sort(same);
        for (int i = 0; i < n; i++) {
            if (up[i] != i - 7 && found[0] == null) {
                found[0] = "index " + i + " holds " + up[i];
            }
            if (down[i] != i + 1 && found[1] == null) {
                found[1] = "index " + i + " holds " + down[i];
            }
            if (same[i] != 42 && found[2] == null) {
                found[2] = "index " + i + " holds " + same[i];
            }
        }
        CompactVector v = new CompactVector(16, 0);
        for (int i = 0; i < 5000; i++) {
            v.addElement(new Integer(i));
        }
        Sorter.sortVector(v, new ByValue());
        for (int i = 0; i < 5000 && found[3] == null; i++) {
            if (((Integer) v.elementAt(i)).intValue() != i) {
                found[3] = "index " + i + " holds " + v.elementAt(i);
            }
        }
    }

    private SorterTests() {
    }
}
