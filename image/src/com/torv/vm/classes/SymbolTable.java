package com.torv.vm.classes;

import com.torv.vm.Memory;

/**
 * One symbol table: the names of methods, of fields, or the compact
 * signatures. A name is known by a 16-bit id; the table finds the id of a
 * name, and the name of an id.
 *
 * The stored part lies in the image and never changes:
 *
 * <pre>
 * +0       shift word: 3, the id bits that hold the position in a bucket
 * +4       4096 absolute bucket addresses, one per bucket (empty ones too)
 * +16388   entry bytes: each bucket's entries back to back, then a 0 byte
 *
 * entry    length in 7-bit groups, most significant first, bit 7 set on the
 *          last group only (5 -> 0x85, 200 -> 0x01 0xC8); then the name bytes
 * </pre>
 *
 * Names added at run time go into 128 byte arrays, one per run-time bucket,
 * holding entries of the same form followed by a 0 byte (their unused tails
 * are zero as well). A length prefix never starts with a 0 byte, so a 0 where
 * an entry would start ends the bucket.
 *
 * <pre>
 * id 0                  no symbol
 * id 0x0001..0x7FFF     stored: bucket << 3 | k, bucket = hash & 4095, k = 1..7
 * id 0x8000..0xEFFF     run-time: 0x8000 | bucket << 8 | k, bucket 0..111, k = 1..255
 * id 0xF000..0xFFFF     never a table entry (inline signatures)
 * </pre>
 *
 * Ids may arrive sign-extended from the 16-bit halves of member keys; only
 * their low 16 bits count. Lookups never allocate, except that a String is
 * encoded into a scratch array that grows to the longest name seen.
 *
 * The image builder fills a table of its own while it reads the runtime's
 * classes and gives out stored ids from the start; it does so by overriding
 * {@link #lookupUnstored} and {@link #getBytes}.
 */
public class SymbolTable {
    public static final int SHIFT = 3;
    public static final int BUCKETS = 4096;
    public static final int BUCKET_MASK = BUCKETS - 1;
    public static final int INDEX_MASK = 7;
    /** Bytes before the first entry of a stored table. */
    public static final int HEADER_SIZE = 4 + 4 * BUCKETS;

    static final int RUNTIME_FLAG = 0x8000;
    private static final int RUNTIME_BUCKETS = 128;
    /** Run-time buckets 112..127 would give ids 0xF000 and up. */
    private static final int RESERVED_BUCKETS = 0x70;
    private static final int RUNTIME_ENTRIES = 255;
    /** Room an addition needs beyond the name: a length prefix of up to 5 bytes and the end byte. */
    private static final int ENTRY_OVERHEAD = 6;

    private static SymbolTable methodNames;
    private static SymbolTable fieldNames;
    private static SymbolTable signatures;

    /** Address of the stored table, 0 when there is none. */
    private final int stored;
    private byte[][] runtime;
    private byte[] scratch;

    /** A table over the stored table at an address (0: no stored part). */
    public SymbolTable(int storedTable) {
        if (storedTable != 0 && Memory.loadWord(storedTable) != SHIFT) {
            throw new Error("symbol table at 0x" + Integer.toHexString(storedTable) + " has shift "
                    + Memory.loadWord(storedTable) + ", not " + SHIFT);
        }
        stored = storedTable;
    }

    /** Boot step: the three tables over the image's stored ones. */
    public static void initTables(int methodTable, int fieldTable, int signatureTable) {
        setTables(new SymbolTable(methodTable), new SymbolTable(fieldTable), new SymbolTable(signatureTable));
    }

    /** Installs three tables (the image builder installs its own while it reads classes). */
    public static void setTables(SymbolTable methods, SymbolTable fields, SymbolTable signatureTable) {
        methodNames = methods;
        fieldNames = fields;
        signatures = signatureTable;
    }

    public static SymbolTable methodNames() {
        return installed(methodNames);
    }

    public static SymbolTable fieldNames() {
        return installed(fieldNames);
    }

    public static SymbolTable signatures() {
        return installed(signatures);
    }

    private static SymbolTable installed(SymbolTable table) {
        if (table == null) {
            throw new IllegalStateException("symbol tables not initialised");
        }
        return table;
    }

    /** h = 31 * h + b over the unsigned bytes, in 32 bits. */
    public static int hash(byte[] bytes, int length) {
        int h = 0;
        for (int i = 0; i < length; i++) {
            h = 31 * h + (bytes[i] & 0xFF);
        }
        return h;
    }

    /**
     * The run-time bucket of a hash: its low 7 bits, shifted right (keeping
     * the sign) while they fall into 112..127. The shifts end as soon as a
     * clear bit of 4..31 reaches bits 4-6; a hash without one (-16..-1) would
     * shift forever and takes bucket hash & 15 instead.
     */
    static int runtimeBucket(int hash) {
        if ((hash | 0x0F) == -1) {
            return hash & 0x0F;
        }
        int bucket = hash & 0x7F;
        while ((bucket & RESERVED_BUCKETS) == RESERVED_BUCKETS) {
            hash >>= 1;
            bucket = hash & 0x7F;
        }
        return bucket;
    }

    // --- lookups -------------------------------------------------------------

    /**
     * The id of the first length bytes: the stored part is searched first,
     * then the names added later; with create an absent name is added.
     */
    public int lookup(byte[] bytes, int length, boolean create) {
        int hash = hash(bytes, length);
        int id = findStored(hash, bytes, 0, length);
        return id != 0 ? id : lookupUnstored(hash, bytes, length, create);
    }

    /** The same for the modified UTF-8 bytes of name. */
    public int lookup(String name, boolean create) {
        // An ASCII name (nearly every one) is encoded and hashed in one pass: its bytes are its chars.
        int count = name.length();
        byte[] bytes = scratch;
        if (bytes == null || bytes.length < count) {
            bytes = new byte[Math.max(count, 64)];
            scratch = bytes;
        }
        int hash = 0;
        for (int i = 0; i < count; i++) {
            int c = name.charAt(i);
            if (c == 0 || c >= 0x80) {
                return lookupEncoded(name, create);
            }
            bytes[i] = (byte) c;
            hash = 31 * hash + c;
        }
        int id = findStored(hash, bytes, 0, count);
        return id != 0 ? id : lookupUnstored(hash, bytes, count, create);
    }

    /** lookup(String) for a name with a char outside 1..0x7F, through the encoder. */
    private int lookupEncoded(String name, boolean create) {
        int length = ModifiedUtf8.encodedLength(name);
        if (scratch == null || scratch.length < length) {
            scratch = new byte[Math.max(length, 64)];
        }
        ModifiedUtf8.encode(name, scratch, 0);
        return lookup(scratch, length, create);
    }

    /** The stored id of the NUL-terminated byte string at an address; 0 when absent. */
    public int lookupNative(int address) {
        if (stored == 0 || address == 0) {
            return 0;
        }
        int hash = 0;
        int length = 0;
        int b;
        while ((b = Memory.loadUnsignedByte(address + length)) != 0) {
            hash = 31 * hash + b;
            length++;
        }
        return findStored(hash, null, address, length);
    }

    /**
     * Searches the stored bucket of hash for a name given either as bytes or,
     * with bytes null, at an address. Ids stop at position 7: a longer bucket
     * cannot be a valid table, and its tail is never reached.
     */
    private int findStored(int hash, byte[] bytes, int address, int length) {
        if (stored == 0) {
            return 0;
        }
        int bucket = hash & BUCKET_MASK;
        int p = bucketStart(bucket);
        for (int k = 1; k <= INDEX_MASK; k++) {
            int b = Memory.loadUnsignedByte(p++);
            if (b == 0) {
                return 0;
            }
            int n = b & 0x7F;
            while ((b & 0x80) == 0) {
                b = Memory.loadUnsignedByte(p++);
                n = n << 7 | (b & 0x7F);
            }
            if (n == length && storedEquals(p, bytes, address, length)) {
                return bucket << SHIFT | k;
            }
            p += n;
        }
        return 0;
    }

    private static boolean storedEquals(int p, byte[] bytes, int address, int length) {
        // One loop per source: the test of which is made once.
        if (bytes != null) {
            for (int i = 0; i < length; i++) {
                if (Memory.loadUnsignedByte(p + i) != (bytes[i] & 0xFF)) {
                    return false;
                }
            }
            return true;
        }
        for (int i = 0; i < length; i++) {
            if (Memory.loadUnsignedByte(p + i) != Memory.loadUnsignedByte(address + i)) {
                return false;
            }
        }
        return true;
    }

    private int bucketStart(int bucket) {
        return Memory.loadWord(stored + 4 + (bucket << 2));
    }

    /**
     * Looks a name that is not in the stored part up among the names added
     * since, adding it with create. This is the run-time part: 128 growable
     * buckets, ids 0x8000 | bucket << 8 | k.
     */
    protected int lookupUnstored(int hash, byte[] bytes, int length, boolean create) {
        int bucket = runtimeBucket(hash);
        byte[] entries = runtime == null ? null : runtime[bucket];
        int k = 1;
        int end = 0;
        if (entries != null) {
            while (entries[end] != 0) {
                int b = entries[end++] & 0xFF;
                int n = b & 0x7F;
                while ((b & 0x80) == 0) {
                    b = entries[end++] & 0xFF;
                    n = n << 7 | (b & 0x7F);
                }
                if (n == length && arrayEquals(entries, end, bytes, length)) {
                    return RUNTIME_FLAG | bucket << 8 | k;
                }
                end += n;
                k++;
            }
        }
        if (!create) {
            return 0;
        }
        if (k > RUNTIME_ENTRIES) {
            throw new Error("run-time symbol bucket " + bucket + " is full (" + RUNTIME_ENTRIES + " names)");
        }
        if (runtime == null) {
            runtime = new byte[RUNTIME_BUCKETS][];
        }
        int needed = end + length + ENTRY_OVERHEAD;
        if (entries == null || entries.length < needed) {
            int size = entries == null ? 16 : entries.length * 2;
            while (size < needed) {
                size *= 2;
            }
            byte[] bigger = new byte[size];
            if (entries != null) {
                System.arraycopy(entries, 0, bigger, 0, end);
            }
            entries = bigger;
            runtime[bucket] = entries;
        }
        int p = putLength(entries, end, length);
        System.arraycopy(bytes, 0, entries, p, length);
        entries[p + length] = 0;
        if (journalOpen) {
            record(this, bucket, end);
        }
        return RUNTIME_FLAG | bucket << 8 | k;
    }

    // --- the journal of additions ---------------------------------------------

    /** While open, every run-time addition is recorded, so that it can be taken back. */
    private static boolean journalOpen;
    private static SymbolTable[] journalTables = new SymbolTable[0];
    private static int[] journalPlaces = new int[0];
    private static int journalCount;

    private static void record(SymbolTable table, int bucket, int end) {
        if (journalCount == journalTables.length) {
            int size = Math.max(16, 2 * journalCount);
            SymbolTable[] tables = new SymbolTable[size];
            int[] places = new int[2 * size];
            System.arraycopy(journalTables, 0, tables, 0, journalCount);
            System.arraycopy(journalPlaces, 0, places, 0, 2 * journalCount);
            journalTables = tables;
            journalPlaces = places;
        }
        journalTables[journalCount] = table;
        journalPlaces[2 * journalCount] = bucket;
        journalPlaces[2 * journalCount + 1] = end;
        journalCount++;
    }

    /**
     * Starts recording the names added at run time to every table (the
     * class loader, while it reads one class file).
     */
    public static void openJournal() {
        journalOpen = true;
        journalCount = 0;
    }

    /** Keeps the names added since openJournal and stops recording. */
    public static void closeJournal() {
        journalOpen = false;
        journalCount = 0;
        journalTables = new SymbolTable[0];
        journalPlaces = new int[0];
    }

    /**
     * Takes back the names added since openJournal, latest first, and stops
     * recording: a class that failed to read leaves no names behind to fill
     * a bucket for the classes after it. Their ids are given out again; only
     * the failed class held them.
     */
    public static void rollBackJournal() {
        for (int i = journalCount - 1; i >= 0; i--) {
            byte[] entries = journalTables[i].runtime[journalPlaces[2 * i]];
            for (int j = journalPlaces[2 * i + 1]; j < entries.length; j++) {
                entries[j] = 0;
            }
        }
        closeJournal();
    }

    private static boolean arrayEquals(byte[] entries, int p, byte[] bytes, int length) {
        for (int i = 0; i < length; i++) {
            if (entries[p + i] != bytes[i]) {
                return false;
            }
        }
        return true;
    }

    // --- entries -------------------------------------------------------------

    /** Number of bytes of the length prefix of a name of length bytes. */
    public static int lengthPrefixSize(int length) {
        int size = 1;
        while ((length >>>= 7) != 0) {
            size++;
        }
        return size;
    }

    /** Writes the length prefix at index at; returns the index after it. */
    public static int putLength(byte[] dest, int at, int length) {
        for (int shift = 7 * (lengthPrefixSize(length) - 1); shift > 0; shift -= 7) {
            dest[at++] = (byte) (length >>> shift & 0x7F);
        }
        dest[at++] = (byte) (0x80 | (length & 0x7F));
        return at;
    }

    /**
     * The length in bytes of a symbol, or -1 for 0 or an unknown id. The bytes
     * are copied into dest only when it is not null and long enough.
     */
    public int getBytes(int id, byte[] dest) {
        id &= 0xFFFF;
        if ((id & RUNTIME_FLAG) != 0) {
            return runtimeBytes((id >> 8) & 0x7F, id & 0xFF, dest);
        }
        return storedBytes((id >> SHIFT) & BUCKET_MASK, id & INDEX_MASK, dest);
    }

    private int storedBytes(int bucket, int index, byte[] dest) {
        if (stored == 0 || index == 0) {
            return -1;
        }
        int p = bucketStart(bucket);
        for (int k = 1; ; k++) {
            int b = Memory.loadUnsignedByte(p++);
            if (b == 0) {
                return -1;
            }
            int n = b & 0x7F;
            while ((b & 0x80) == 0) {
                b = Memory.loadUnsignedByte(p++);
                n = n << 7 | (b & 0x7F);
            }
            if (k == index) {
                if (dest != null && dest.length >= n) {
                    for (int i = 0; i < n; i++) {
                        dest[i] = (byte) Memory.loadUnsignedByte(p + i);
                    }
                }
                return n;
            }
            p += n;
        }
    }

    private int runtimeBytes(int bucket, int index, byte[] dest) {
        byte[] entries = runtime == null ? null : runtime[bucket];
        if (entries == null || index == 0) {
            return -1;
        }
        int p = 0;
        for (int k = 1; ; k++) {
            if (entries[p] == 0) {
                return -1;
            }
            int b = entries[p++] & 0xFF;
            int n = b & 0x7F;
            while ((b & 0x80) == 0) {
                b = entries[p++] & 0xFF;
                n = n << 7 | (b & 0x7F);
            }
            if (k == index) {
                if (dest != null && dest.length >= n) {
                    System.arraycopy(entries, p, dest, 0, n);
                }
                return n;
            }
            p += n;
        }
    }

    /** The symbol decoded as a new String, or null for 0 or an unknown id. */
    public String getString(int id) {
        int length = getBytes(id, null);
        if (length < 0) {
            return null;
        }
        byte[] bytes = new byte[length];
        getBytes(id, bytes);
        return ModifiedUtf8.decode(bytes, 0, length);
    }

    /** Forgets every name added at run time; their ids mean nothing afterwards. */
    public void clearRuntimeSymbols() {
        runtime = null;
    }
}
