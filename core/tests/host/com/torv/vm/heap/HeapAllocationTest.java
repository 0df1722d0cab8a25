package com.torv.vm.heap;

import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.List;
import org.junit.Test;

/** The free-list search, block form, splitting, merging and the walk of a chunk. Host only. */
public class HeapAllocationTest {
    private final HeapFixture heap = new HeapFixture(0x10000);

    @Test
    public void requestsTakeWholeGranules() {
        int[][] cases = {{1, 32}, {12, 32}, {31, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 96}, {1000, 1024}};
        for (int[] c : cases) {
            int before = Heap.freeMemory();
            int block = Heap.allocate(c[0]);
            assertTrue(block != 0);
            assertEquals("request of " + c[0], c[1], before - Heap.freeMemory());
            assertEquals("the run continues right after it", block + c[1], Heap.runTop);
            Heap.closeRun();
            assertEquals("and goes back on the list there", block + c[1], Heap.freeHead);
        }
    }

    @Test
    public void newObjectHasItsTypeBlockAndZeroedWords() {
        int cls = heap.cls(ObjectLayout.ACC_PUBLIC, 40, heap.objectClass);
        int dirty = HeapChunk.start(heap.initialChunk);
        // Words 0-3 are the free block's own; dirty what lies beyond them.
        for (int i = 16; i < 64; i += 4) {
            heap.memory.storeWord(dirty + i, 0x5A5A5A5A);
        }
        int before = Heap.freeMemory();
        int object = heap.address(Heap.allocObject(cls));
        assertEquals(dirty, object);
        assertEquals(heap.typeBlock(cls), heap.word(object));
        for (int i = 4; i < 64; i += 4) {
            assertEquals("word " + i / 4, 0, heap.word(object + i));
        }
        assertEquals(64, before - Heap.freeMemory());
        int plain = heap.address(Heap.allocObject(heap.objectClass));
        assertEquals("an Object takes one granule", object + 64, plain);
    }

    @Test
    public void arraysOfEveryWidthHaveHeaderLengthAndSize() {
        int[] lengths = {0, 1, 3, 4, 17, 100};
        for (int shift = 0; shift <= 3; shift++) {
            for (int refs = 0; refs <= (shift == 2 ? 1 : 0); refs++) {
                int cls = heap.arrayClass(shift, refs == 1);
                for (int length : lengths) {
                    int before = Heap.freeMemory();
                    int array = heap.address(Heap.allocArray(length, cls));
                    int expected = HeapBlocks.round(16 + (length << shift));
                    String what = "width " + (1 << shift) + " length " + length;
                    assertEquals(what, expected, before - Heap.freeMemory());
                    assertEquals(what, expected, HeapBlocks.blockSize(array));
                    assertEquals(heap.typeBlock(cls), heap.word(array));
                    assertEquals(length, heap.word(array + ObjectLayout.ARRAY_LENGTH));
                }
            }
        }
    }

    @Test
    public void orderOfTheSearch() {
        // Holes of 64, 128 and 256 bytes with live objects between them.
        int start = HeapChunk.start(heap.initialChunk);
        for (int i = 0; i < 20; i++) {
            Heap.allocObject(heap.objectClass);
        }
        int a = start + 32;
        int b = start + 128;
        int c = start + 320;
        FreeListBuilder.begin();
        FreeListBuilder.append(a, 64);
        FreeListBuilder.append(b, 128);
        FreeListBuilder.append(c, 256);
        FreeListBuilder.end();

        assertEquals("first fit from the head", b, Heap.allocate(96));
        assertEquals(96, Heap.threshold);
        assertEquals("the search stopped at a's link", a, Heap.rover);
        assertEquals("an equal request continues at the rover: b's rest is too small", c, Heap.allocate(96));
        assertEquals("a smaller request starts again at the head", a, Heap.allocate(64));
        assertEquals("b's 32-byte rest", b + 96, Heap.allocate(32));
        assertEquals(c + 96, Heap.freeHead);
        assertEquals(160, HeapBlocks.freeSize(c + 96));
    }

    @Test
    public void failedRequestRemembersItsSizeAndResetsTheThreshold() {
        Heap.allocate(64);
        assertEquals(64, Heap.threshold);
        assertEquals(0, Heap.allocate(Heap.totalMemory() + 1));
        assertEquals(HeapBlocks.round(Heap.totalMemory() + 1), Heap.lastFailedSize);
        assertEquals(Heap.UNKNOWN, Heap.threshold);
        assertEquals(0, Heap.allocate(Integer.MAX_VALUE));
    }

    @Test
    public void splittingLeavesAFreeBlockInPlaceAndAnExactFitUnlinks() {
        int start = HeapChunk.start(heap.initialChunk);
        for (int i = 0; i < 6; i++) {
            Heap.allocate(32);
        }
        FreeListBuilder.begin();
        FreeListBuilder.append(start, 96);
        FreeListBuilder.append(start + 128, 32);
        FreeListBuilder.end();
        int next = start + 128;

        assertEquals(start, Heap.allocate(32));
        int rest = start + 32;
        Heap.closeRun();
        assertEquals(rest, Heap.freeHead);
        assertEquals(rest + 16, heap.word(rest));
        assertEquals(0, heap.word(rest + 4));
        assertEquals(next, HeapBlocks.next(rest));
        assertEquals(64, HeapBlocks.freeSize(rest));

        assertEquals(rest, Heap.allocate(64));
        assertEquals("exact fit: unlinked", next, Heap.freeHead);
    }

    @Test
    public void rebuildMergesTouchingAreasAndCountsWhatIsUsed() {
        int start = HeapChunk.start(heap.initialChunk);
        int size = HeapChunk.size(heap.initialChunk);
        FreeListBuilder.begin();
        FreeListBuilder.append(start, 64);
        FreeListBuilder.append(start + 64, 32);
        FreeListBuilder.append(start + 160, 64);
        FreeListBuilder.append(start + 224, size - 224);
        FreeListBuilder.end();
        assertEquals(List.of(start, start + 160), heap.freeList());
        assertEquals(96, HeapBlocks.freeSize(start));
        assertEquals(size - 160, HeapBlocks.freeSize(start + 160));
        assertEquals("the 64 bytes between the two blocks", 64, Heap.totalMemory() - Heap.freeMemory());
    }

    @Test
    public void linearWalkStepsOverObjectsArraysFillersAndFreeBlocks() {
        int chunk = heap.initialChunk;
        int start = HeapChunk.start(chunk);
        int size = HeapChunk.size(chunk);
        Heap.allocObject(heap.cls(ObjectLayout.ACC_PUBLIC, 70, heap.objectClass));
        Object longs = Heap.allocArray(9, heap.arrayClass(3, false));
        Heap.allocArray(0, heap.arrayClass(0, false));
        Heap.allocObject(heap.objectClass);
        assertSame(longs, Heap.shrinkArray(longs, 1));
        // The empty byte array dies; the rest of the chunk stays free.
        FreeListBuilder.begin();
        FreeListBuilder.append(start + 192, 32);
        FreeListBuilder.append(start + 256, size - 256);
        FreeListBuilder.end();

        int[][] expected = {
            {start, 96, 0},               // object of 70 bytes
            {start + 96, 32, 0},          // long[1], shrunk in place from long[9]
            {start + 128, 64, 0},         // the dead long[] in its freed granules
            {start + 192, 32, 1},         // where the byte[0] was
            {start + 224, 32, 0},         // an Object
            {start + 256, size - 256, 1}, // the rest of the chunk
        };
        List<int[]> blocks = heap.walk(chunk);
        assertEquals(expected.length, blocks.size());
        for (int i = 0; i < expected.length; i++) {
            assertArrayEquals("block " + i, expected[i], blocks.get(i));
        }
        assertEquals(224, HeapChunk.usedBytes(chunk));
        assertEquals(224, Heap.totalMemory() - Heap.freeMemory());
    }

    @Test
    public void abstractAndInterfaceClassesCannotBeInstantiated() {
        int[] flags = {ObjectLayout.ACC_ABSTRACT, ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT};
        for (int f : flags) {
            int cls = heap.cls(f, 12, heap.objectClass);
            Heap.pinNextAllocation();
            int before = Heap.freeMemory();
            try {
                Heap.allocObject(cls);
                fail("allocated an instance of flags " + Integer.toHexString(f));
            } catch (Error e) {
                assertSame(Error.class, e.getClass());
            }
            assertEquals(Heap.PIN_OFF, Heap.pinMode);
            assertEquals(before, Heap.freeMemory());
        }
    }

    @Test
    public void finalizableObjectsAreLinkedNewestFirst() {
        int fin = ObjectLayout.CLASS_FINALIZABLE;
        int base = heap.cls(fin, 20, heap.objectClass);
        int derived = heap.cls(fin, 28, base);
        int plain = heap.objectClass;
        Object first = Heap.allocObject(base);
        Heap.allocObject(plain);
        Object second = Heap.allocObject(derived);
        assertEquals(heap.address(second), Heap.finalizationHead);
        assertEquals("the link is the last word of the topmost finalizable class", 16, Heap.finalizationLink(second));
        assertEquals(heap.address(first), heap.word(heap.address(second) + 16));
        assertSame(first, Heap.nextFinalized(second));
        assertEquals(null, Heap.nextFinalized(first));
        assertEquals(-1, Heap.finalizationLink(Heap.allocObject(plain)));
    }
}
