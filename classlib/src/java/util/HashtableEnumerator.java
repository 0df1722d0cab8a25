package java.util;

/**
 * The keys or the values of a Hashtable: buckets from the last to the
 * first, each chain from its head. It takes no lock and keeps the bucket
 * table it was made with, so a rehash of the table does not restart it.
 */
final class HashtableEnumerator implements Enumeration {
    private final boolean keys;
    /** Buckets below this index are still to be scanned. */
    private int index;
    private final HashtableEntry[] table;
    /** The entry nextElement returns, or null when the next bucket must be found. */
    private HashtableEntry entry;

    HashtableEnumerator(HashtableEntry[] table, boolean keys) {
        this.keys = keys;
        this.table = table;
        this.index = table.length;
    }

    public boolean hasMoreElements() {
        return pending() != null;
    }

    public Object nextElement() {
        HashtableEntry e = pending();
        if (e == null) {
            throw new NoSuchElementException();
        }
        entry = e.next;
        return keys ? e.key : e.value;
    }

    /** The pending entry, found by stepping down the buckets when there is none. */
    private HashtableEntry pending() {
        while (entry == null && index > 0) {
            entry = table[--index];
        }
        return entry;
    }
}
