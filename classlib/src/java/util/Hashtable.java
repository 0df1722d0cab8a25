package java.util;

/**
 * A table of keys and values, neither null, keyed by the key's hashCode and
 * equals.
 *
 * Layout: a power-of-two array of buckets (at least 2), each a chain of
 * entries with the newest at its head. The bucket of a hash h is the top
 * log2(length) bits of h * 0x6AC593A3 (wrapping), that is the product
 * shifted right, without sign, by shift = 32 - log2(length). The table
 * doubles when a new key arrives while count has reached threshold, three
 * quarters of the length.
 *
 * Every method except size and isEmpty holds the table's monitor; rehash
 * runs under put's.
 */
public class Hashtable {
    private static final int MULTIPLIER = 0x6AC593A3;

    private transient HashtableEntry[] table;
    private int count;
    private int threshold;
    private int shift;

    /**
     * Room for initialCapacity keys before the first rehash: the table has
     * the next power of two not below it (at least 2) buckets, and the
     * threshold is three quarters of the capacity asked for.
     */
    public Hashtable(int initialCapacity) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException();
        }
        threshold = (3 * initialCapacity) >> 2;
        int highest = initialCapacity > 0 ? initialCapacity - 1 : 0;
        int n = 1;
        while ((highest >>> n) != 0) {
            n++;
        }
        if (n > 30) {
            // 2^31 buckets do not fit in an array, let alone in the heap.
            throw com.torv.vm.heap.Heap.outOfMemory;
        }
        table = new HashtableEntry[1 << n];
        shift = 32 - n;
    }

    public Hashtable() {
        this(16);
    }

    public int size() {
        return count;
    }

    public boolean isEmpty() {
        return count == 0;
    }

    public synchronized Enumeration keys() {
        return new HashtableEnumerator(table, true);
    }

    public synchronized Enumeration elements() {
        return new HashtableEnumerator(table, false);
    }

    /** Whether some key maps to a value equal to value (storedValue.equals(value)). */
    public synchronized boolean contains(Object value) {
        if (value == null) {
            throw new NullPointerException();
        }
        HashtableEntry[] t = table;
        for (int i = t.length - 1; i >= 0; i--) {
            for (HashtableEntry e = t[i]; e != null; e = e.next) {
                if (e.value.equals(value)) {
                    return true;
                }
            }
        }
        return false;
    }

    public synchronized boolean containsKey(Object key) {
        return find(key) != null;
    }

    /**
     * find's walk written out here: get is the table's hottest call, and a
     * call of find costs it a frame. An empty bucket is tested before the
     * walk, so a lookup that ends at the first entry or finds none passes no
     * loop test (a loop's back edge also tests for a thread switch).
     */
    public synchronized Object get(Object key) {
        int hash = key.hashCode();
        HashtableEntry e = table[(hash * MULTIPLIER) >>> shift];
        if (e != null) {
            do {
                if (e.hash == hash && e.key.equals(key)) {
                    return e.value;
                }
                e = e.next;
            } while (e != null);
        }
        return null;
    }

    /**
     * Doubles the table and links every entry, from the last old bucket to
     * the first and each chain from its head, at the head of its new bucket.
     */
    protected void rehash() {
        HashtableEntry[] old = table;
        HashtableEntry[] t = new HashtableEntry[old.length * 2];
        int s = shift - 1;
        for (int i = old.length - 1; i >= 0; i--) {
            HashtableEntry e = old[i];
            while (e != null) {
                HashtableEntry next = e.next;
                int b = (e.hash * MULTIPLIER) >>> s;
                e.next = t[b];
                t[b] = e;
                e = next;
            }
        }
        threshold = (3 * t.length) >> 2;
        shift = s;
        table = t;
    }

    /**
     * The old value of an existing key, replaced; else null, the new entry
     * at the head of its bucket. A full table is rehashed first and the put
     * made again, still under the monitor.
     */
    public synchronized Object put(Object key, Object value) {
        if (value == null) {
            throw new NullPointerException();
        }
        int hash = key.hashCode();
        HashtableEntry[] t = table;
        int b = (hash * MULTIPLIER) >>> shift;
        for (HashtableEntry e = t[b]; e != null; e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                Object old = e.value;
                e.value = value;
                return old;
            }
        }
        if (count >= threshold) {
            rehash();
            if (!getClass().getName().equals("java.util.Hashtable")) {
                return put(key, value);
            }
            // Only a subclass can tell a second call of put from the same
            // steps done here; a plain table does them here, since
            // re-entering its monitor would inflate it for good.
            t = table;
            b = (hash * MULTIPLIER) >>> shift;
        }
        t[b] = new HashtableEntry(hash, key, value, t[b]);
        count++;
        return null;
    }

    public synchronized Object remove(Object key) {
        int hash = key.hashCode();
        HashtableEntry[] t = table;
        int b = (hash * MULTIPLIER) >>> shift;
        HashtableEntry previous = null;
        for (HashtableEntry e = t[b]; e != null; previous = e, e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                if (previous == null) {
                    t[b] = e.next;
                } else {
                    previous.next = e.next;
                }
                count--;
                return e.value;
            }
        }
        return null;
    }

    public synchronized void clear() {
        HashtableEntry[] t = table;
        for (int i = t.length - 1; i >= 0; i--) {
            t[i] = null;
        }
        count = 0;
    }

    /** "{key=value, ...}", buckets from the first to the last, each chain from its head. */
    public synchronized String toString() {
        StringBuffer text = new StringBuffer();
        text.append('{');
        HashtableEntry[] t = table;
        boolean first = true;
        for (int i = 0; i < t.length; i++) {
            for (HashtableEntry e = t[i]; e != null; e = e.next) {
                if (!first) {
                    text.append(", ");
                }
                first = false;
                text.append(String.valueOf(e.key)).append('=').append(String.valueOf(e.value));
            }
        }
        return text.append('}').toString();
    }

    /** The entry of key (a null key throws NullPointerException), or null. */
    private HashtableEntry find(Object key) {
        int hash = key.hashCode();
        for (HashtableEntry e = table[(hash * MULTIPLIER) >>> shift]; e != null; e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                return e;
            }
        }
        return null;
    }
}
