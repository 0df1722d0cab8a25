package com.torv.vm.layout;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;

/**
 * Decodes safepoint maps: for the return address of a call site in compiled
 * code, which callee-saved registers and stack words of the calling frame
 * hold live references while the callee runs.
 *
 * A decoded map is a bit string kept in 31-bit map words: map bit n is bit
 * n mod 31 of map word n / 31. Bits 0-5 stand for r4-r9 (in the registers or
 * in the save area of the next inner frame), bit 6 + j for the stack word at
 * S + 4j, S being the calling frame's stack pointer at the call.
 *
 * A table covers one stretch of code (little-endian words):
 *
 * <pre>
 * word            field         content
 * 0               codeStart     return address of the first call site; offsets count from it
 * 1               nextTable     byte distance to the next table of the region, 0 for the last
 * 2               codeLength    bytes from codeStart to the end of the covered code
 * 3               entryCount    number of entry words
 * 4               bitmapWords   map words the longest decoding of this table touches
 * 5 .. 5+n-1      entries       one per call site, strictly increasing offsets, the first 0
 * then            extension     map words of maps that fit no entry
 *
 * entry word: bits 0-19  (return address - codeStart) / 4
 *             bits 20-31 map code c
 *
 * c bit 0 = 1   extension   map word k = extension word (c >> 1) + k; every stored
 *                           word but the last has bit 31 set, bits 0-30 carry the map
 * c bit 1 = 1   delta       the previous entry's map with map bits p .. p+4 flipped
 *                           where the pattern (c >> 1) & 31 has ones, p = c >> 6;
 *                           the pattern's bit 0 is the kind bit, always 1
 * otherwise     full        map bits 0-9 = c >> 2, nothing above
 * </pre>
 *
 * A call site without an entry of its own has the map of the nearest entry
 * below it. Extension records may be shared by several entries.
 *
 * The decoder keeps the last decoding: repeated questions about one return
 * address (the words of one frame, the frames of one method during a stack
 * walk) decode once. Decoding allocates nothing; the scratch words are sized
 * by {@link #reserve} when a table is taken into use.
 */
public final class SafepointMapDecoder implements Uninterruptible {
    /** Byte offsets of the header words. */
    public static final int CODE_START = 0;
    public static final int NEXT_TABLE = 4;
    public static final int CODE_LENGTH = 8;
    public static final int ENTRY_COUNT = 12;
    public static final int BITMAP_WORDS = 16;
    public static final int ENTRIES = 20;

    /** Bits 0-30 of a map word carry map bits; bit 31 marks a following word. */
    public static final int MAP_BITS = 0x7FFFFFFF;
    public static final int MORE = 0x80000000;

    private int[] scratch;
    /** Index of the highest map word of the decoded map. */
    private int lastWord;
    private int cachedTable;
    private int cachedAddress;

    public SafepointMapDecoder() {
        scratch = new int[1];
        forget();
    }

    /** Makes room for the maps of a table and forgets the last decoding. */
    public void reserve(int table) {
        int words = Memory.loadWord(table + BITMAP_WORDS);
        if (words > scratch.length) {
            scratch = new int[words];
        }
        forget();
    }

    /** Forgets the last decoding, so that the next question decodes afresh. */
    public void forget() {
        cachedTable = 0;
        cachedAddress = -1;
    }

    /**
     * Word k of the map of a return address in the table: with bit 31 set
     * when a higher map word follows, with bit 31 clear for the last word,
     * 0 beyond it. Callers read words 0, 1, ... until bit 31 is clear.
     */
    public int word(int table, int returnAddress, int k) {
        if (table != cachedTable || returnAddress != cachedAddress) {
            decode(table, returnAddress);
        }
        if (k > lastWord || k < 0) {
            return 0;
        }
        return k < lastWord ? scratch[k] | MORE : scratch[k];
    }

    /** Index of the highest word of the last decoded map. */
    public int lastWord() {
        return lastWord;
    }

    /** Decodes the map of a return address into the scratch words. */
    public void decode(int table, int returnAddress) {
        int[] map = scratch;
        if (Memory.loadWord(table + BITMAP_WORDS) > map.length) {
            throw new IllegalStateException("safepoint map table not reserved");
        }
        for (int i = 0; i <= lastWord; i++) {
            map[i] = 0;
        }
        // Until this decoding completes, every word counts as used, so that a
        // table that fails half way leaves nothing behind for the next one.
        lastWord = map.length - 1;
        forget();
        int highest = 0;
        int count = Memory.loadWord(table + ENTRY_COUNT);
        int entries = table + ENTRIES;
        int index = count == 0 ? -1 : nearestEntry(entries, count, (returnAddress - Memory.loadWord(table + CODE_START)) >> 2);
        // Every step is an XOR, so the chain of deltas may be applied from the
        // found entry backwards until a terminal kind.
        while (index >= 0) {
            int code = Memory.loadWord(entries + 4 * index) >>> 20;
            if ((code & 1) != 0) {
                int at = entries + 4 * count + 4 * (code >> 1);
                int k = 0;
                int stored;
                do {
                    stored = Memory.loadWord(at + 4 * k);
                    map[k] ^= stored & MAP_BITS;
                    k++;
                } while (stored < 0);
                highest = Math.max(highest, k - 1);
                break;
            }
            if ((code & 2) == 0) {
                map[0] ^= code >> 2;
                break;
            }
            int pattern = (code >> 1) & 31;
            int position = code >> 6;
            int w = position / 31;
            int bit = position % 31;
            map[w] ^= (pattern << bit) & MAP_BITS;
            if (bit > 26) {
                map[w + 1] ^= pattern >>> (31 - bit);
                w++;
            }
            highest = Math.max(highest, w);
            index--;
        }
        lastWord = highest;
        cachedTable = table;
        cachedAddress = returnAddress;
    }

    /**
     * The entry whose offset is the given one, else the nearest entry below
     * it; entry 0 when every entry lies above.
     */
    private static int nearestEntry(int entries, int count, int offset) {
        int lo = 0;
        int hi = count;
        while (lo < hi) {
            int mid = (lo + hi) >> 1;
            int at = Memory.loadWord(entries + 4 * mid) & 0xFFFFF;
            if (at == offset) {
                return mid;
            }
            if (at < offset) {
                if (lo == mid) {
                    break;
                }
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
}
