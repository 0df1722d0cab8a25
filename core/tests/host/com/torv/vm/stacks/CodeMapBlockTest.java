package com.torv.vm.stacks;

import com.torv.vm.HostMemory;
import com.torv.vm.boot.FatalExit;
import com.torv.vm.layout.SafepointMapDecoder;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

import com.torv.tools.imagebuilder.SimulatedMemory;
import org.junit.Test;

/** Registration of safepoint-map tables and the lookup of a return address's map, with its cache. Host only. */
public class CodeMapBlockTest {
    private static final int TABLES = 0x00400000;
    private final SimulatedMemory memory = new SimulatedMemory();
    private final SimulatedMemory.Region tables = memory.map("tables", TABLES, 0x1000);

    public CodeMapBlockTest() {
        HostMemory.install(memory);
        CodeMapBlock.reset();
    }

    /**
     * A table: code start and length, entries as (word offset, map code)
     * pairs, then extension words; bitmapWords as given.
     */
    private int table(int codeStart, int codeLength, int bitmapWords, int[] entries, int... extension) {
        int table = memory.allocate(tables, 20 + 2 * entries.length + 4 * extension.length, 4);
        memory.storeWord(table, codeStart);
        memory.storeWord(table + 8, codeLength);
        memory.storeWord(table + 12, entries.length / 2);
        memory.storeWord(table + 16, bitmapWords);
        for (int i = 0; i < entries.length; i += 2) {
            memory.storeWord(table + 20 + 2 * i, entries[i] | entries[i + 1] << 20);
        }
        for (int i = 0; i < extension.length; i++) {
            memory.storeWord(table + 20 + 2 * entries.length + 4 * i, extension[i]);
        }
        return table;
    }

    /** The map code of a full map (bits 0-9). */
    private static int full(int map) {
        return map << 2;
    }

    private static void assertFatal(int returnAddress) {
        try {
            CodeMapBlock.lookup(returnAddress, 0);
            fail("no fatal error for " + SimulatedMemory.hex(returnAddress));
        } catch (FatalExit.FatalError expected) {
            assertEquals(CodeMapBlock.UNKNOWN_ADDRESS, expected.getMessage());
        }
    }

    @Test
    public void addressesAtATableBoundaryResolveToTheirOwnTables() {
        // Registered out of order: the list sorts them.
        CodeMapBlock.register(table(0x2000, 0x100, 1, new int[] {0, full(0x2), 4, full(0x4)}), 0);
        CodeMapBlock.register(table(0x1000, 0x1000, 1, new int[] {0, full(0x1), 0x3F0, full(0x41)}), 0);
        int[][] cases = {
            {0x1000, 0x1},
            {0x1FFC, 0x41},     // the last code word of the first table
            {0x2000, 0x2},      // the first of the second
            {0x200C, 0x2},      // between two entries: the lower one's map
            {0x2010, 0x4},
            {0x20FC, 0x4},
        };
        for (int[] c : cases) {
            assertEquals(SimulatedMemory.hex(c[0]), c[1], CodeMapBlock.lookup(c[0], 0));
            assertEquals(0, CodeMapBlock.lookup(c[0], 1));
        }
        assertFatal(0x0FFC);
        assertFatal(0x2100);
    }

    @Test
    public void anAddressInAHoleBetweenTablesIsFatal() {
        CodeMapBlock.register(table(0x1000, 0x100, 1, new int[] {0, full(1)}), 0);
        CodeMapBlock.register(table(0x3000, 0x100, 1, new int[] {0, full(1)}), 0);
        assertFatal(0x2000);
        assertFatal(0x1100);
    }

    @Test
    public void aThreeWordMapAfterAOneWordTableEnlargesTheScratch() {
        CodeMapBlock.register(table(0x1000, 0x100, 1, new int[] {0, full(0x3FF)}), 0);
        assertEquals(0x3FF, CodeMapBlock.lookup(0x1000, 0));
        int more = SafepointMapDecoder.MORE;
        CodeMapBlock.registerRegion(table(0x8000, 0x100, 3, new int[] {0, 1},
                0x40 | more, 0x7FFFFFFF | more, 0x5));
        assertEquals(0x40 | more, CodeMapBlock.lookup(0x8000, 0));
        assertEquals(0x7FFFFFFF | more, CodeMapBlock.lookup(0x8000, 1));
        assertEquals(0x5, CodeMapBlock.lookup(0x8000, 2));
        assertEquals(0, CodeMapBlock.lookup(0x8000, 3));
        assertEquals("the first table still answers", 0x3FF, CodeMapBlock.lookup(0x1000, 0));
    }

    @Test
    public void aRegionIsFollowedThroughItsNextTableDistances() {
        int first = table(0x1000, 0x100, 1, new int[] {0, full(1)});
        int second = table(0x1100, 0x100, 1, new int[] {0, full(2)});
        int third = table(0x1200, 0x100, 1, new int[] {0, full(4)});
        table(0x1300, 0x100, 1, new int[] {0, full(8)});   // not in the chain
        memory.storeWord(first + 4, second - first);
        memory.storeWord(second + 4, third - second);
        int directory = memory.allocate(tables, 8, 4);
        memory.storeWord(directory, 1);
        memory.storeWord(directory + 4, first);
        CodeMapBlock.registerDirectory(directory);
        assertEquals(1, CodeMapBlock.lookup(0x1000, 0));
        assertEquals(2, CodeMapBlock.lookup(0x1100, 0));
        assertEquals(4, CodeMapBlock.lookup(0x1200, 0));
        assertFatal(0x1300);
        CodeMapBlock.registerDirectory(-1);
    }

    @Test
    public void theLastAddressIsCachedUntilATableIsRegistered() {
        int table = table(0x1000, 0x100, 1, new int[] {0, full(0x11)});
        CodeMapBlock.register(table, 0);
        assertEquals(0x11, CodeMapBlock.lookup(0x1004, 0));
        memory.storeWord(table + 20, full(0x22) << 20);
        assertEquals("decoded once for the frame", 0x11, CodeMapBlock.lookup(0x1004, 0));
        CodeMapBlock.register(table(0x5000, 0x100, 1, new int[] {0, full(1)}), 0);
        assertEquals("a registration forgets the cache", 0x22, CodeMapBlock.lookup(0x1004, 0));
    }

    @Test
    public void domainIdsCountFromOne() {
        assertEquals(1, CodeMapBlock.newDomainId());
        assertEquals(2, CodeMapBlock.newDomainId());
    }
}
