package com.torv.tools.imagebuilder;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.ImageFullError;
import com.torv.vm.layout.SafepointMapDecoder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Writes the safepoint map table of one image code region (format:
 * {@link SafepointMapDecoder}) from the maps of its call sites, given in
 * increasing return-address order.
 *
 * Each entry takes the cheapest kind whose decoding yields its call site's
 * map: full when the map has no bits above bit 9; a delta when it differs
 * from the previous entry's map within five consecutive bits starting below
 * bit 64; an extension record otherwise, identical records shared. A call
 * site gets no entry of its own only when its map equals the previous
 * entry's decoded map; equal codes are not enough, since a delta means a
 * different map at every entry it follows. At most {@link #MAX_DELTA_RUN}
 * deltas follow each other, which bounds how far back a decoding walks.
 */
public final class SafepointMapWriter {
    public static final int MAX_DELTA_RUN = 16;

    private static final int OFFSET_LIMIT = 1 << 20;
    private static final int EXTENSION_LIMIT = 2048;

    private final List<Integer> addresses = new ArrayList<>();
    private final List<int[]> maps = new ArrayList<>();
    private int full;
    private int deltas;
    private int extensions;
    private int extensionWords;
    private int bitmapWords;

    /** Adds the map of the next call site as count 31-bit map words. */
    public void add(int returnAddress, int[] words, int count) {
        if (!addresses.isEmpty()) {
            int first = addresses.get(0);
            int last = addresses.get(addresses.size() - 1);
            if (Integer.compareUnsigned(returnAddress, last) <= 0 || ((returnAddress - first) & 3) != 0) {
                throw new IllegalArgumentException("call site " + SimulatedMemory.hex(returnAddress)
                        + " does not follow " + SimulatedMemory.hex(last) + " by whole words");
            }
        }
        for (int i = 0; i < count; i++) {
            if (words[i] < 0) {
                throw new IllegalArgumentException("map word " + i + " at " + SimulatedMemory.hex(returnAddress)
                        + " has bit 31 set");
            }
        }
        int length = count;
        while (length > 0 && words[length - 1] == 0) {
            length--;
        }
        addresses.add(returnAddress);
        maps.add(Arrays.copyOf(words, length));
    }

    /** The map recorded for a return address, or null when none was. */
    public int[] mapAt(int returnAddress) {
        int i = java.util.Collections.binarySearch(addresses, returnAddress, Integer::compareUnsigned);
        return i < 0 ? null : maps.get(i).clone();
    }

    /** Call sites added so far. */
    public int siteCount() {
        return addresses.size();
    }

    /** Adds the map of the next call site given as bits 0-30. */
    public void addShort(int returnAddress, int bits) {
        add(returnAddress, new int[] {bits}, 1);
    }

    /**
     * Writes the table into a data block of the sink for owner and returns
     * its address. The covered length runs to codeEnd, and at least past the
     * last return address, whose frame the collector may meet even when its
     * call never returns.
     */
    public int write(CodeSink sink, Object owner, int codeEnd) {
        if (addresses.isEmpty()) {
            throw new IllegalStateException("no call sites to map");
        }
        int codeStart = addresses.get(0);
        List<Integer> entries = new ArrayList<>();
        List<Integer> pool = new ArrayList<>();
        Map<List<Integer>, Integer> records = new HashMap<>();
        full = deltas = extensions = 0;
        bitmapWords = 1;
        int[] previous = null;
        int previousTouched = 0;
        int run = 0;
        int lastOffset = 0;
        for (int i = 0; i < maps.size(); i++) {
            int[] map = maps.get(i);
            if (previous != null && Arrays.equals(map, previous)) {
                continue;
            }
            int offset = (addresses.get(i) - codeStart) >>> 2;
            if (offset >= OFFSET_LIMIT) {
                throw new ImageFullError("call site " + SimulatedMemory.hex(addresses.get(i))
                        + " lies beyond the 4 MB a safepoint map table covers");
            }
            int code;
            int touched;
            int delta = previous != null && run < MAX_DELTA_RUN ? deltaCode(previous, map) : -1;
            if (map.length == 0 || map.length == 1 && map[0] < 1024) {
                code = (map.length == 0 ? 0 : map[0]) << 2;
                touched = 0;
                run = 0;
                full++;
            } else if (delta >= 0) {
                code = delta;
                int position = delta >> 6;
                touched = Math.max(previousTouched, position / 31 + (position % 31 > 26 ? 1 : 0));
                run++;
                deltas++;
            } else {
                code = (record(map, pool, records) << 1) | 1;
                touched = map.length - 1;
                run = 0;
                extensions++;
            }
            entries.add(code << 20 | offset);
            bitmapWords = Math.max(bitmapWords, touched + 1);
            previous = map;
            previousTouched = touched;
            lastOffset = offset;
        }
        extensionWords = pool.size();
        int codeLength = Math.max(codeEnd - codeStart, 4 * lastOffset + 4);
        int table = sink.allocData(owner, 4 * (5 + entries.size() + pool.size()));
        if (table == 0) {
            throw new ImageFullError("no room for the safepoint map");
        }
        sink.writeCodeAddress(table + SafepointMapDecoder.CODE_START, codeStart, false);
        sink.writeWord(table + SafepointMapDecoder.NEXT_TABLE, 0);
        sink.writeWord(table + SafepointMapDecoder.CODE_LENGTH, codeLength);
        sink.writeWord(table + SafepointMapDecoder.ENTRY_COUNT, entries.size());
        sink.writeWord(table + SafepointMapDecoder.BITMAP_WORDS, bitmapWords);
        int at = table + SafepointMapDecoder.ENTRIES;
        for (int word : entries) {
            sink.writeWord(at, word);
            at += 4;
        }
        for (int word : pool) {
            sink.writeWord(at, word);
            at += 4;
        }
        return table;
    }

    /**
     * Decodes the map of every call site added from the table written at
     * table (through the runtime's own decoder) and fails on the first one
     * that differs from the map the compiler recorded.
     */
    public void verify(int table) {
        SafepointMapDecoder decoder = new SafepointMapDecoder();
        decoder.reserve(table);
        for (int i = 0; i < addresses.size(); i++) {
            int[] want = maps.get(i);
            int site = addresses.get(i);
            int k = 0;
            int word;
            do {
                word = decoder.word(table, site, k);
                int expected = k < want.length ? want[k] : 0;
                if ((word & SafepointMapDecoder.MAP_BITS) != expected) {
                    throw new IllegalStateException("safepoint map of " + SimulatedMemory.hex(site) + " decodes word "
                            + k + " as " + SimulatedMemory.hex(word & SafepointMapDecoder.MAP_BITS) + ", recorded "
                            + SimulatedMemory.hex(expected));
                }
                k++;
            } while (word < 0);
            if (k < want.length) {
                throw new IllegalStateException("safepoint map of " + SimulatedMemory.hex(site) + " decodes "
                        + k + " words, recorded " + want.length);
            }
        }
    }

    /** Counts of the last table written, for the builder's report. */
    public int fullEntries() {
        return full;
    }

    public int deltaEntries() {
        return deltas;
    }

    public int extensionEntries() {
        return extensions;
    }

    public int extensionWords() {
        return extensionWords;
    }

    public int bitmapWords() {
        return bitmapWords;
    }

    /**
     * The delta code that turns previous into map, or -1: the two may differ
     * only in five consecutive map bits whose lowest is below bit 64.
     */
    private static int deltaCode(int[] previous, int[] map) {
        int low = -1;
        int high = -1;
        for (int w = 0; w < Math.max(previous.length, map.length); w++) {
            int diff = wordAt(previous, w) ^ wordAt(map, w);
            if (diff != 0) {
                if (low < 0) {
                    low = 31 * w + Integer.numberOfTrailingZeros(diff);
                }
                high = 31 * w + 31 - Integer.numberOfLeadingZeros(diff);
            }
        }
        if (low < 0 || low >= 64 || high - low > 4) {
            return -1;
        }
        int pattern = 0;
        for (int j = 0; j <= high - low; j++) {
            if (bit(previous, low + j) != bit(map, low + j)) {
                pattern |= 1 << j;
            }
        }
        return low << 6 | pattern << 1;
    }

    /** Index of the map's extension record, appended to the pool when new. */
    private static int record(int[] map, List<Integer> pool, Map<List<Integer>, Integer> records) {
        List<Integer> stored = new ArrayList<>();
        for (int k = 0; k < map.length; k++) {
            stored.add(k < map.length - 1 ? map[k] | SafepointMapDecoder.MORE : map[k]);
        }
        Integer index = records.get(stored);
        if (index == null) {
            if (pool.size() >= EXTENSION_LIMIT) {
                throw new ImageFullError("safepoint map extension area beyond " + EXTENSION_LIMIT + " words");
            }
            index = pool.size();
            pool.addAll(stored);
            records.put(stored, index);
        }
        return index;
    }

    private static int wordAt(int[] map, int w) {
        return w < map.length ? map[w] : 0;
    }

    private static int bit(int[] map, int n) {
        return (wordAt(map, n / 31) >>> (n % 31)) & 1;
    }
}
