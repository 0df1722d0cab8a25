package java.util;

import com.torv.test.Checks;

/**
 * Hashtable inside the runtime: the enumeration order and text form against
 * the host model's (CollectionsExpected, generated at build time) for String
 * keys and int-like keys across several rehashes, equal-hash chains, the
 * sizing edge cases seen through rehash calls, the exceptions, and which
 * methods hold the monitor.
 */
public final class HashtableTests {
    /** An int-like key: equal by id, with a hash chosen by the test. */
    static final class IntKey {
        final int id;
        final int hash;

        IntKey(int id, int hash) {
            this.id = id;
            this.hash = hash;
        }

        public int hashCode() {
            return hash;
        }

        public boolean equals(Object other) {
            return other instanceof IntKey && ((IntKey) other).id == id;
        }

        public String toString() {
            return "k" + id;
        }
    }

    /** A value that knows the index of its key. */
    static final class Slot {
        final int index;

        Slot(int index) {
            this.index = index;
        }

        public String toString() {
            return "v" + index;
        }
    }

    /** Counts rehash and put calls, to see when the table grows. */
    static final class CountingTable extends Hashtable {
        int rehashes;
        int puts;

        CountingTable(int capacity) {
            super(capacity);
        }

        CountingTable() {
        }

        protected void rehash() {
            rehashes++;
            super.rehash();
        }

        public Object put(Object key, Object value) {
            puts++;
            return super.put(key, value);
        }
    }

    public static int run() {
        Checks c = new Checks("hashtables");
        for (int s = 0; s < CollectionsExpected.NAMES.length; s++) {
            modelOrders(c, s);
        }
        equalHashChains(c);
        sizing(c);
        operations(c);
        errors(c);
        monitors(c);
        return c.finish();
    }

    /** The words of text, separated by single spaces. */
    static String[] words(String text) {
        Vector list = new Vector();
        int start = 0;
        for (int i = 0; i <= text.length(); i++) {
            if (i == text.length() || text.charAt(i) == ' ') {
                list.addElement(text.substring(start, i));
                start = i + 1;
            }
        }
        String[] result = new String[list.size()];
        list.copyInto(result);
        return result;
    }

    private static int parseHex(String text) {
        int value = 0;
        for (int i = 0; i < text.length(); i++) {
            char ch = text.charAt(i);
            value = value << 4 | (ch <= '9' ? ch - '0' : ch - 'a' + 10);
        }
        return value;
    }

    private static Object[] scenarioKeys(int s) {
        String[] text = words(CollectionsExpected.KEYS[s]);
        Object[] keys = new Object[text.length];
        for (int i = 0; i < text.length; i++) {
            keys[i] = CollectionsExpected.KINDS[s] == 0 ? (Object) text[i] : new IntKey(i, parseHex(text[i]));
        }
        return keys;
    }

    /**
     * The order of keys() as one char per key (its index, read through get)
     * and the same for elements(); both must match the model's.
     */
    private static void checkOrder(Checks c, Hashtable t, String expected, String what) {
        StringBuffer byKeys = new StringBuffer();
        for (Enumeration e = t.keys(); e.hasMoreElements();) {
            byKeys.append((char) ((Slot) t.get(e.nextElement())).index);
        }
        StringBuffer byValues = new StringBuffer();
        for (Enumeration e = t.elements(); e.hasMoreElements();) {
            byValues.append((char) ((Slot) e.nextElement()).index);
        }
        sameOrder(c, expected, byKeys.toString(), what + ", keys()");
        sameOrder(c, expected, byValues.toString(), what + ", elements()");
        c.equal(expected.length(), t.size(), what + ", size");
    }

    private static void sameOrder(Checks c, String expected, String actual, String what) {
        if (expected.equals(actual)) {
            c.pass();
            return;
        }
        int i = 0;
        while (i < expected.length() && i < actual.length() && expected.charAt(i) == actual.charAt(i)) {
            i++;
        }
        c.fail(what + ": " + actual.length() + " keys, expected " + expected.length() + ", first difference at "
                + i + (i < actual.length() ? ": key " + (int) actual.charAt(i) : "")
                + (i < expected.length() ? " where key " + (int) expected.charAt(i) + " was expected" : ""));
    }

    private static void modelOrders(Checks c, int s) {
        String name = CollectionsExpected.NAMES[s];
        Object[] keys = scenarioKeys(s);
        int capacity = CollectionsExpected.CAPACITIES[s];
        Hashtable t = capacity < 0 ? new Hashtable() : new Hashtable(capacity);
        int[] checkpoints = CollectionsExpected.CHECKPOINTS[s];
        String[] orders = CollectionsExpected.ORDERS[s];
        int next = 0;
        for (int i = 0; i < keys.length; i++) {
            if (t.put(keys[i], new Slot(i)) != null) {
                c.fail(name + ": put of new key " + i + " returned an old value");
            }
            if (next < checkpoints.length && i + 1 == checkpoints[next]) {
                checkOrder(c, t, orders[next], name + " at " + checkpoints[next] + " keys");
                if (next == 0) {
                    c.equal(CollectionsExpected.TEXTS[s], t.toString(), name + ", toString");
                }
                next++;
            }
        }
        for (int i = 0; i < keys.length; i += 3) {
            if (((Slot) t.remove(keys[i])).index != i) {
                c.fail(name + ": remove of key " + i);
            }
        }
        checkOrder(c, t, orders[next], name + ", every third key removed");
        for (int i = 0; i < keys.length; i += 3) {
            t.put(keys[i], new Slot(i));
        }
        checkOrder(c, t, orders[next + 1], name + ", removed keys put back");
    }

    private static void equalHashChains(Checks c) {
        Hashtable t = new Hashtable();
        IntKey a = new IntKey(1, 77);
        IntKey b = new IntKey(2, 77);
        IntKey d = new IntKey(3, 77);
        t.put(a, "a");
        t.put(b, "b");
        t.put(d, "d");
        c.equal("{k3=d, k2=b, k1=a}", t.toString(), "one chain of equal hashes, newest first");
        c.equal("b", (String) t.get(new IntKey(2, 77)), "get in the middle of a chain");
        c.check(t.get(new IntKey(4, 77)) == null, "an unequal key of the same hash is absent");
        c.equal("b", (String) t.put(new IntKey(2, 77), "B"), "put of an equal key returns the old value");
        c.equal("{k3=d, k2=B, k1=a}", t.toString(), "a replaced value keeps its place in the chain");
        c.equal("B", (String) t.remove(b), "remove from the middle of a chain");
        c.equal("{k3=d, k1=a}", t.toString(), "the chain after the remove");
        c.check(t.remove(b) == null && t.size() == 2, "a second remove finds nothing");
        // A key whose hash agrees but whose equals differs, and an equal key with another hash.
        c.check(!t.containsKey(new IntKey(1, 78)), "an equal key with another hash is not found");
    }

    private static void sizing(Checks c) {
        CountingTable zero = new CountingTable(0);
        zero.put("a", "1");
        c.equal(1, zero.rehashes, "capacity 0: the first put rehashes");
        c.equal(2, zero.puts, "capacity 0: put is made again after the rehash");
        zero.put("b", "2");
        zero.put("c", "3");
        c.equal(1, zero.rehashes, "capacity 0: 4 buckets hold 3 keys");
        zero.put("d", "4");
        c.equal(2, zero.rehashes, "capacity 0: the fourth key rehashes");

        int[] capacities = {-1, 17, 1, 2, 3, 4, 100};
        int[] firstRehash = {13, 13, 1, 2, 3, 4, 76};
        for (int i = 0; i < capacities.length; i++) {
            CountingTable t = capacities[i] < 0 ? new CountingTable() : new CountingTable(capacities[i]);
            int n = 0;
            while (t.rehashes == 0) {
                t.put(new IntKey(n, n), "x");
                n++;
            }
            c.equal(firstRehash[i], n, "capacity " + capacities[i] + ": the key that first rehashes");
        }
        CountingTable grown = new CountingTable();
        for (int n = 0; n < 25; n++) {
            grown.put(new IntKey(n, n), "x");
        }
        c.equal(2, grown.rehashes, "default capacity: 32 buckets hold 24 keys, the 25th rehashes");
    }

    private static void operations(Checks c) {
        Hashtable t = new Hashtable();
        c.equal("{}", t.toString(), "toString of an empty table");
        c.check(t.isEmpty() && !t.keys().hasMoreElements(), "an empty table enumerates nothing");
        t.put("one", "1");
        t.put("two", "2");
        c.check(t.contains("2") && !t.contains("3"), "contains by the value's equals");
        c.check(t.containsKey("one") && !t.containsKey("three"), "containsKey");
        c.check(t.remove("three") == null && t.size() == 2, "remove of an absent key");
        t.clear();
        c.check(t.isEmpty() && t.get("one") == null && t.toString().equals("{}"), "clear");
        t.put("again", "x");
        c.equal("x", (String) t.get("again"), "a cleared table takes keys again");

        // An enumeration keeps the table it was made with, through a rehash.
        Hashtable small = new Hashtable(2);
        small.put("p", "1");
        Enumeration before = small.keys();
        small.put("q", "2");
        small.put("r", "3");
        int seen = 0;
        while (before.hasMoreElements()) {
            before.nextElement();
            seen++;
        }
        c.check(seen >= 1 && seen <= 3, "an enumeration made before a rehash still ends, " + seen + " keys");
        final Enumeration done = small.elements();
        while (done.hasMoreElements()) {
            done.nextElement();
        }
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() {
                done.nextElement();
            }
        }, "nextElement of an exhausted enumeration");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                done.nextElement();
            }
        }).getMessage() == null, "NoSuchElementException has no message");
    }

    private static void errors(Checks c) {
        final Hashtable t = new Hashtable();
        t.put("k", "v");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                new Hashtable(-1);
            }
        }, "a negative capacity");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                t.get(null);
            }
        }, "get(null)");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                t.containsKey(null);
            }
        }, "containsKey(null)");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                t.remove(null);
            }
        }, "remove(null)");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                t.put(null, "v");
            }
        }, "put of a null key");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                t.put("k", null);
            }
        }, "put of a null value");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                new Hashtable().contains(null);
            }
        }, "contains(null) of an empty table");
        c.check(t.size() == 1 && "v".equals(t.get("k")), "failed calls change nothing");
    }

    /**
     * put and get wait for a thread holding the table's monitor; size does
     * not. A plain table keeps a thin lock through its rehashes.
     */
    private static void monitors(Checks c) {
        final Hashtable t = new Hashtable(0);
        for (int i = 0; i < 100; i++) {
            t.put(new IntKey(i, i), "v");
        }
        t.put("a", "1");
        c.check(com.torv.vm.threads.Monitors.getMonitorRecord(t, false) == null,
                "puts that rehash leave a plain table's monitor thin");
        c.equal(101, t.size(), "puts that rehash keep every key");
        MonitorProbe.check(c, t, new Checks.Attempt() {
            public void run() {
                t.put("b", "2");
            }
        }, true, "Hashtable.put");
        MonitorProbe.check(c, t, new Checks.Attempt() {
            public void run() {
                t.get("a");
            }
        }, true, "Hashtable.get");
        MonitorProbe.check(c, t, new Checks.Attempt() {
            public void run() {
                t.size();
                t.isEmpty();
            }
        }, false, "Hashtable.size");
    }

    private HashtableTests() {
    }
}
