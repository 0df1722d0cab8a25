package com.torv.tools.imagebuilder;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The image's Strings: one canonical image String per text, 32 bytes each,
 * whose characters lie in the shared UTF-16 character pool.
 *
 * <pre>
 * image String (instance size 30, placed in 32 bytes)
 *  +0 type block of java.lang.String   +4 header word 3 (image object)   +8 lock word
 * +12 value 0                          +16 offset: address of the first character in the pool
 * +20 count (UTF-16 units)             +24 next String in the same intern bucket
 * +28 interned flag 1                  +29 image mark 1
 * </pre>
 *
 * The intern table is a String[2048]; a String's bucket is String.hashCode
 * AND 2047 and the chains run through the next words.
 */
final class ImageStrings {
    static final int STRING_SIZE = 32;
    static final int INTERN_BUCKETS = 2048;

    private final SimulatedMemory memory;
    private final SimulatedMemory.Region pool;
    private final Map<String, Integer> placed = new HashMap<>();
    private final List<String> order = new ArrayList<>();
    private final List<Integer> addresses = new ArrayList<>();

    ImageStrings(SimulatedMemory memory, SimulatedMemory.Region pool) {
        this.memory = memory;
        this.pool = pool;
    }

    /** The image String for a text, placed in the given region on first request. */
    int place(String text, SimulatedMemory.Region region) {
        Integer known = placed.get(text);
        if (known != null) {
            return known;
        }
        int address = memory.allocate(region, STRING_SIZE, 4);
        int chars = memory.allocate(pool, 2 * text.length(), 2);
        for (int i = 0; i < text.length(); i++) {
            memory.storeHalf(chars + 2 * i, text.charAt(i));
        }
        memory.storeWord(address + 4, 3);
        memory.storeWord(address + 12, 0);
        memory.storeWord(address + 16, chars);
        memory.storeWord(address + 20, text.length());
        memory.storeByte(address + 28, 1);
        memory.storeByte(address + 29, 1);
        // Every text has one canonical object, so an equal String the shared code
        // makes later on the host maps to the same image String.
        String canonical = text.intern();
        memory.bind(canonical, address);
        placed.put(canonical, address);
        order.add(canonical);
        addresses.add(address);
        return address;
    }

    /** The image String of a text, or 0 when none was placed. */
    int addressOf(String text) {
        Integer known = placed.get(text);
        return known == null ? 0 : known;
    }

    /** Strings in placement order (their monitor slots follow the class records'). */
    List<Integer> addresses() {
        return addresses;
    }

    /**
     * Links every String into its intern bucket of a String[2048] laid out at
     * table (an array object whose header the caller writes).
     */
    void writeInternTable(int table) {
        int[] heads = new int[INTERN_BUCKETS];
        // Chains are built back to front so that each keeps placement order.
        for (int i = order.size() - 1; i >= 0; i--) {
            int bucket = order.get(i).hashCode() & (INTERN_BUCKETS - 1);
            int address = addresses.get(i);
            memory.storeReference(address + 24, heads[bucket]);
            heads[bucket] = address;
        }
        for (int b = 0; b < INTERN_BUCKETS; b++) {
            memory.storeReference(table + 16 + 4 * b, heads[b]);
        }
    }
}
