package java.util;

/** One key and value of a Hashtable, linked to the next entry of its bucket. */
final class HashtableEntry {
    /** The key's hashCode(), kept so that rehashing and lookups need not ask again. */
    final int hash;
    final Object key;
    Object value;
    HashtableEntry next;

    HashtableEntry(int hash, Object key, Object value, HashtableEntry next) {
        this.hash = hash;
        this.key = key;
        this.value = value;
        this.next = next;
    }
}
