package bench;

/**
 * A hash table as java.util.Hashtable keeps one: chains of entries in an
 * array, index (hash & 0x7FFFFFFF) % length, rehash to 2n+1 buckets above a
 * load of 3/4, starting at 11. It stands in until java.util.Hashtable exists.
 */
final class ChainedTable {
    static final class Entry {
        final int hash;
        final Object key;
        Object value;
        Entry next;

        Entry(int hash, Object key, Object value, Entry next) {
            this.hash = hash;
            this.key = key;
            this.value = value;
            this.next = next;
        }
    }

    private Entry[] table = new Entry[11];
    private int count;
    private int threshold = 11 * 3 / 4;

    int size() {
        return count;
    }

    Object get(Object key) {
        int hash = key.hashCode();
        Entry[] t = table;
        for (Entry e = t[(hash & 0x7FFFFFFF) % t.length]; e != null; e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                return e.value;
            }
        }
        return null;
    }

    Object put(Object key, Object value) {
        int hash = key.hashCode();
        Entry[] t = table;
        int index = (hash & 0x7FFFFFFF) % t.length;
        for (Entry e = t[index]; e != null; e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                Object old = e.value;
                e.value = value;
                return old;
            }
        }
        if (count >= threshold) {
            rehash();
            t = table;
            index = (hash & 0x7FFFFFFF) % t.length;
        }
        t[index] = new Entry(hash, key, value, t[index]);
        count++;
        return null;
    }

    Object remove(Object key) {
        int hash = key.hashCode();
        Entry[] t = table;
        int index = (hash & 0x7FFFFFFF) % t.length;
        Entry previous = null;
        for (Entry e = t[index]; e != null; previous = e, e = e.next) {
            if (e.hash == hash && e.key.equals(key)) {
                if (previous == null) {
                    t[index] = e.next;
                } else {
                    previous.next = e.next;
                }
                count--;
                return e.value;
            }
        }
        return null;
    }

    private void rehash() {
        Entry[] old = table;
        Entry[] t = new Entry[old.length * 2 + 1];
        for (int i = old.length - 1; i >= 0; i--) {
            Entry e = old[i];
            while (e != null) {
                Entry next = e.next;
                int index = (e.hash & 0x7FFFFFFF) % t.length;
                e.next = t[index];
                t[index] = e;
                e = next;
            }
        }
        table = t;
        threshold = t.length * 3 / 4;
    }
}
