package com.torv.loader.code;

import com.torv.vm.layout.SafepointMapDecoder;

/**
 * Collects the safepoints a code sink records and writes them as one
 * safepoint map table (format: {@link SafepointMapDecoder}), with full and
 * extension codes only:
 *
 * <pre>
 * word            content
 * 0               firstAddress (written with writeCodeAddress: relocated as code)
 * 1               0
 * 2               lastAddress - firstAddress, + 16 unless the map covers a page
 * 3               entryCount
 * 4               maxExtension
 * 5 .. 5+n-1      (code << 20) | ((return address - firstAddress) >> 2)
 * then            the pool words
 *
 * code            short map: bits << 2 (bits below 1024)
 *                 extension: (pool index << 1) | 1, pool index below 2048
 * </pre>
 *
 * The pool holds each distinct long map once: a sequence of words in which
 * every word but the last has bit 31 set. Consecutive safepoints with the
 * same code share the earlier one's entry, so a map costs one word per
 * change of live references.
 *
 * The longest extension (maxExtension, the table's bitmapWords) survives the
 * reset after each table, so every table of one builder declares at least
 * the scratch size of the ones before.
 */
public final class SafepointMapBuilder {
    int[] entries;
    int[] pool;
    int entryCount;
    int poolCount;
    int firstAddress;
    int lastAddress;
    int lastMap;
    int maxExtension;
    /** 1 when the covered length is given by lastAddress alone (a page of a paged sink). */
    byte pageMap;
    /** Largest table in bytes; 0 for no limit. */
    int sizeLimit;

    /** Pool indexes are 11 bits of the code. */
    private static final int POOL_INDEXES = 2048;
    /** Word offsets are the low 20 bits of an entry. */
    private static final int OFFSET_MASK = 0xFFFFF;

    public SafepointMapBuilder(int sizeLimit) {
        this.sizeLimit = sizeLimit;
        maxExtension = 1;
        entries = new int[256];
        pool = new int[256];
    }

    public boolean isEmpty() {
        return entryCount == 0;
    }

    /**
     * Records the map of a return address given as count 31-bit map words
     * (none: the empty map); false when the table or its pool is full, and
     * nothing is recorded then.
     */
    public boolean add(int address, int[] words, int count) {
        if (count <= 0) {
            return addShort(address, 0);
        }
        int start = poolCount;
        if (start + count > pool.length) {
            pool = grown(pool, start + count);
        }
        for (int i = 0; i < count; i++) {
            pool[start + i] = i < count - 1 ? words[i] | SafepointMapDecoder.MORE : words[i] & SafepointMapDecoder.MAP_BITS;
        }
        int earlier = findSequence(start, count);
        if (earlier < 0) {
            if (start >= POOL_INDEXES || !fits(poolCount + count)) {
                return false;
            }
            poolCount += count;
            earlier = start;
        }
        if (!addEntry(address, (earlier << 1) | 1)) {
            poolCount = start;
            return false;
        }
        if (count > maxExtension) {
            maxExtension = count;
        }
        return true;
    }

    /** Records a map of bits 0-9 only; false when the table is full. */
    public boolean addShort(int address, int bits) {
        if ((bits >>> 10) != 0) {
            throw new IllegalArgumentException("short safepoint map beyond bit 9: " + Integer.toHexString(bits));
        }
        return addEntry(address, bits << 2);
    }

    /** Marks the table as one page's: it covers up to end and no further. */
    public void coverTo(int end) {
        lastAddress = end;
        pageMap = 1;
    }

    /**
     * Writes the table into a data block of the sink for owner and returns its
     * address; the caller registers it and then calls {@link #reset}.
     */
    public int build(CodeSink sink, Object owner) {
        int table = sink.allocData(owner, (entryCount + poolCount + 5) * 4);
        if (table == 0) {
            throw new ImageFullError("no room for a safepoint map");
        }
        sink.writeCodeAddress(table + SafepointMapDecoder.CODE_START, firstAddress, false);
        sink.writeWord(table + SafepointMapDecoder.NEXT_TABLE, 0);
        sink.writeWord(table + SafepointMapDecoder.CODE_LENGTH, lastAddress - firstAddress + (pageMap != 0 ? 0 : 16));
        sink.writeWord(table + SafepointMapDecoder.ENTRY_COUNT, entryCount);
        sink.writeWord(table + SafepointMapDecoder.BITMAP_WORDS, maxExtension);
        int at = table + SafepointMapDecoder.ENTRIES;
        for (int i = 0; i < entryCount; i++) {
            sink.writeWord(at, entries[i]);
            at += 4;
        }
        for (int i = 0; i < poolCount; i++) {
            sink.writeWord(at, pool[i]);
            at += 4;
        }
        lastMap = table;
        return table;
    }

    /** Starts the next table; maxExtension, pageMap and the limit stay. */
    public void reset() {
        entryCount = 0;
        poolCount = 0;
        firstAddress = 0;
        lastAddress = 0;
        lastMap = 0;
    }

    /** Appends the entry of a code (see the table above); false when the table is full. */
    boolean addEntry(int address, int code) {
        if (entryCount == 0) {
            firstAddress = address;
        } else if ((entries[entryCount - 1] >>> 20) == code) {
            // Full and extension codes are terminal: an equal code is an equal
            // map, and the earlier entry already covers this return address.
            lastAddress = address;
            return true;
        }
        int offset = (address - firstAddress) >> 2;
        // fits(poolCount) in line: the limit is mostly 0, none.
        int limit = sizeLimit;
        if ((offset & ~OFFSET_MASK) != 0 || limit != 0 && (entryCount + 1 + poolCount + 5) * 4 > limit) {
            return false;
        }
        if (entryCount == entries.length) {
            entries = grown(entries, entryCount + 1);
        }
        entries[entryCount++] = (code << 20) | offset;
        lastAddress = address;
        return true;
    }

    /** Whether a table of one more entry and the given pool size keeps to the limit. */
    private boolean fits(int poolWords) {
        return sizeLimit == 0 || (entryCount + 1 + poolWords + 5) * 4 <= sizeLimit;
    }

    /**
     * The start of an earlier pool sequence equal to the count words at
     * start, or -1. Sequences begin at 0 and after each word without bit 31.
     */
    private int findSequence(int start, int count) {
        int s = 0;
        while (s < start) {
            int i = 0;
            while (i < count && s + i < start && pool[s + i] == pool[start + i]) {
                i++;
            }
            if (i == count) {
                return s;
            }
            while (s < start && pool[s] < 0) {
                s++;
            }
            s++;
        }
        return -1;
    }

    private static int[] grown(int[] array, int needed) {
        int size = array.length * 2;
        while (size < needed) {
            size *= 2;
        }
        int[] bigger = new int[size];
        System.arraycopy(array, 0, bigger, 0, array.length);
        return bigger;
    }
}
