package com.torv.vm.heap;

import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.List;
import org.junit.Test;

/**
 * The allocator's current run: requests carved from it land where the
 * free-list search would have put them, the run ends exactly at its block's
 * end, its memory comes out zeroed however far it reaches, and whatever
 * reads the free list or walks a chunk finds its rest listed. Host only.
 */
public class HeapRunTest {
    private final HeapFixture heap = new HeapFixture(0x10000);

    /** A block of 256 bytes at the chunk's start, live objects up to +512, the rest free from there. */
    private int twoHoles() {
        int start = HeapChunk.start(heap.initialChunk);
        for (int i = 0; i < 16; i++) {
            Heap.allocObject(heap.objectClass);
        }
        FreeListBuilder.begin();
        FreeListBuilder.append(start, 256);
        FreeListBuilder.append(start + 512, HeapChunk.size(heap.initialChunk) - 512);
        FreeListBuilder.end();
        return start;
    }

    @Test
    public void theRunEndsAtItsBlocksEndAndARequestOverItGoesOn() {
        // After 64 bytes from the first hole its run holds 192: instance
        // sizes that fill it exactly, or by the last byte, and one over.
        int[][] cases = {
            // instance size, where it lands (offset from the start), where a following Object lands
            {192, 64, 512},
            {161, 64, 512},
            {193, 512, 64},
            {1000, 512, 64},
        };
        for (int[] c : cases) {
            int start = twoHoles();
            int used = Heap.totalMemory() - Heap.freeMemory();
            assertEquals(start, heap.address(Heap.allocObject(heap.cls(ObjectLayout.ACC_PUBLIC, 40, heap.objectClass))));
            int object = heap.address(Heap.allocObject(heap.cls(ObjectLayout.ACC_PUBLIC, c[0], heap.objectClass)));
            String what = "instance size " + c[0];
            assertEquals(what, start + c[1], object);
            // An Object is smaller than the last request: first fit from the head again.
            assertEquals(what, start + c[2], heap.address(Heap.allocObject(heap.objectClass)));
            int taken = 64 + HeapBlocks.round(c[0]) + 32;
            assertEquals(what, used + taken, Heap.totalMemory() - Heap.freeMemory());
            List<Integer> free = heap.freeList();
            int expectedFirst = c[1] == 64 ? start + 512 + 32 : start + 96;
            assertEquals(what, expectedFirst, (int) free.get(0));
            assertEquals(what, Heap.freeMemory(), freeBytes(free));
            HeapChunk.usedBytes(heap.initialChunk);
            heap.walk(heap.initialChunk);
        }
    }

    @Test
    public void runMemoryComesOutZeroedFarBeyondItsFirstStretch() {
        int chunk = heap.initialChunk;
        int start = HeapChunk.start(chunk);
        // Dirty all but the free block's own four words.
        for (int a = start + 16; a < HeapChunk.end(chunk); a += 4) {
            heap.memory.storeWord(a, 0x5A5A5A5A);
        }
        int[] instanceSizes = {12, 40, 70, 100};
        int ints = heap.arrayClass(2, false);
        int bytes = 0;
        for (int i = 0; i < 200; i++) {
            int object;
            int size;
            if (i % 5 == 4) {
                int length = 2 * i;
                object = heap.address(Heap.allocArray(length, ints));
                size = HeapBlocks.round(ObjectLayout.ARRAY_ELEMENTS + 4 * length);
                assertEquals(length, heap.word(object + ObjectLayout.ARRAY_LENGTH));
                for (int a = object + ObjectLayout.ARRAY_ELEMENTS; a < object + size; a += 4) {
                    assertEquals("array " + i, 0, heap.word(a));
                }
            } else {
                int cls = heap.cls(ObjectLayout.ACC_PUBLIC, instanceSizes[i % 4], heap.objectClass);
                object = heap.address(Heap.allocObject(cls));
                size = HeapBlocks.round(instanceSizes[i % 4]);
                assertEquals(heap.typeBlock(cls), heap.word(object));
                for (int a = object + 4; a < object + size; a += 4) {
                    assertEquals("object " + i, 0, heap.word(a));
                }
            }
            assertEquals("objects follow each other", start + bytes, object);
            bytes += size;
        }
        assertTrue("past several stretches", bytes > 16 * 1024);
        assertEquals(bytes, Heap.totalMemory() - Heap.freeMemory());
        assertEquals(bytes, HeapChunk.usedBytes(chunk));
    }

    @Test
    public void pinnedAllocationClosesTheRun() {
        int chunk = heap.initialChunk;
        int start = HeapChunk.start(chunk);
        Heap.allocObject(heap.objectClass);
        int free = Heap.freeMemory();
        Heap.pinNextAllocation();
        int pinned = heap.address(Heap.allocObject(heap.objectClass));
        assertEquals("the high end of the chunk", HeapChunk.end(chunk) - 32, pinned);
        assertEquals(free - 32, Heap.freeMemory());
        assertEquals("ordinary placement carries on at the low end", start + 32, heap.address(Heap.allocObject(heap.objectClass)));
        boolean was = Heap.setPinnedAllocation(true);
        int persistent = heap.address(Heap.allocObject(heap.objectClass));
        Heap.setPinnedAllocation(was);
        assertEquals(pinned - 32, persistent);
        assertEquals(start + 64, heap.address(Heap.allocObject(heap.objectClass)));
        assertEquals(List.of(start + 96), heap.freeList());
        assertEquals(pinned - 32 - (start + 96), HeapBlocks.freeSize(start + 96));
    }

    @Test
    public void aClassThatIsNotUsableIsRefusedWithARunOpen() {
        int start = HeapChunk.start(heap.initialChunk);
        Heap.allocObject(heap.objectClass);
        int[] sizes = {-1, -2, Integer.MIN_VALUE};
        for (int size : sizes) {
            int cls = heap.cls(ObjectLayout.ACC_PUBLIC, size, heap.objectClass);
            int free = Heap.freeMemory();
            try {
                Heap.allocObject(cls);
                fail("allocated an instance of size " + size);
            } catch (NoClassDefFoundError e) {
                assertEquals(free, Heap.freeMemory());
            }
        }
        assertEquals("the run goes on", start + 32, heap.address(Heap.allocObject(heap.objectClass)));
    }

    private static int freeBytes(List<Integer> blocks) {
        int sum = 0;
        for (int block : blocks) {
            sum += HeapBlocks.freeSize(block);
        }
        return sum;
    }
}
