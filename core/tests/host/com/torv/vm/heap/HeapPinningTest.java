package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import org.junit.Test;

/** Pinned placement, pin counts and the pinned-chunk designation. Host only. */
public class HeapPinningTest {
    private final HeapFixture heap = new HeapFixture(0x10000);

    @Test
    public void theInitialChunkIsThePinnedChunk() {
        int chunk = heap.initialChunk;
        assertTrue(HeapChunk.isPinned(chunk));
        assertTrue(HeapChunk.isPinCapable(chunk));
        assertEquals(ObjectLayout.MARK_IMAGE, heap.word(chunk + ObjectLayout.HEADER_WORD));
        assertEquals(HeapFixture.HEAP, HeapChunk.memory(chunk));
        assertEquals(HeapFixture.HEAP + 32, HeapChunk.start(chunk));
        assertEquals(0x10000 - 32, HeapChunk.size(chunk));
    }

    @Test
    public void pinnedObjectsPackDownFromTheChunkEnd() {
        int end = HeapChunk.end(heap.initialChunk);
        Heap.pinNextAllocation();
        int first = heap.address(Heap.allocObject(heap.objectClass));
        assertEquals(Heap.PIN_OFF, Heap.pinMode);
        Heap.pinNextAllocation();
        int second = heap.address(Heap.allocArray(20, heap.arrayClass(2, false)));
        assertEquals(Heap.UNKNOWN, Heap.threshold);
        int ordinary = heap.address(Heap.allocObject(heap.objectClass));

        assertEquals(end - 32, first);
        assertEquals("directly below the first", first - 96, second);
        assertEquals(0x10, heap.word(first + 4));
        assertEquals(0x10, heap.word(second + 4));
        assertEquals(HeapChunk.start(heap.initialChunk), ordinary);
        assertEquals(0, heap.word(ordinary + 4));
    }

    @Test
    public void persistentModeSteersPlacementWithoutPinning() {
        int end = HeapChunk.end(heap.initialChunk);
        assertFalse(Heap.setPinnedAllocation(true));
        int object = heap.address(Heap.allocObject(heap.objectClass));
        assertEquals(end - 32, object);
        assertEquals("no pin count", 0, heap.word(object + 4));
        assertEquals(Heap.PIN_PERSISTENT, Heap.pinMode);
        Heap.pin(Memory.objectAt(object));
        assertEquals(0x10, heap.word(object + 4));
        assertEquals(end - 64, heap.address(Heap.allocObject(heap.objectClass)));
        assertTrue(Heap.setPinnedAllocation(false));
        assertFalse(Heap.setPinnedAllocation(false));
    }

    @Test
    public void pinnedRequestWithoutRoomDesignatesAnotherChunk() {
        int memory = heap.spareMemory(0x2000);
        assertTrue(HeapChunks.addChunk(memory, 0x2000, true));
        int spare = HeapChunkList.chunks;
        assertFalse(HeapChunk.isPinned(spare));
        // An unpinned object right at the top of the pinned chunk leaves no candidate there.
        Heap.setPinnedAllocation(true);
        Heap.allocObject(heap.objectClass);
        int object = heap.address(Heap.allocObject(heap.objectClass));
        assertTrue(HeapChunk.isPinned(spare));
        assertEquals(HeapChunk.end(spare) - 32, object);
        assertEquals("the designated chunk moved last", spare, lastChunk());
        assertEquals("its free block moved to the end of the list", HeapChunk.start(spare),
                (int) heap.freeList().get(heap.freeList().size() - 1));
        Heap.setPinnedAllocation(false);
    }

    @Test
    public void pinCountsOnlyInPinnedChunksAndUpToFifteen() {
        Object object = Heap.allocObject(heap.objectClass);
        int address = heap.address(object);
        for (int i = 1; i <= 15; i++) {
            Heap.pin(object);
            assertEquals(i << 4, heap.word(address + 4));
        }
        try {
            Heap.pin(object);
            fail();
        } catch (RuntimeException e) {
            assertEquals("Object lock count exceeded", e.getMessage());
        }
        assertEquals(0xF0, heap.word(address + 4));

        int memory = heap.spareMemory(0x1000);
        assertTrue(HeapChunks.addChunk(memory, 0x1000, false));
        Object outside = Heap.allocObject(heap.objectClass);
        assertTrue(HeapChunk.contains(HeapChunkList.chunks, heap.address(outside)));
        try {
            Heap.pin(outside);
            fail();
        } catch (RuntimeException e) {
            assertEquals("Strict locking rule broken", e.getMessage());
        }
        Heap.pin(null);
        Object image = Memory.objectAt(heap.objectClass);
        Heap.pin(image);
        assertEquals(ObjectLayout.MARK_IMAGE, heap.word(heap.objectClass + 4));
    }

    @Test
    public void immovableAndImageObjectsByHeaderWord() {
        int[][] cases = {
            // header word, immovable, image object
            {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {0x10, 1, 0}, {0xF0, 1, 0}, {0x12345601, 0, 0},
        };
        Object object = Heap.allocObject(heap.objectClass);
        for (int[] c : cases) {
            heap.memory.storeWord(heap.address(object) + 4, c[0]);
            assertEquals(Integer.toHexString(c[0]), c[1] == 1, Heap.isImmovable(object));
            assertEquals(Integer.toHexString(c[0]), c[2] == 1, Heap.isImageObject(object));
        }
        assertFalse(Heap.isImmovable(null));
    }

    private static int lastChunk() {
        int chunk = HeapChunkList.chunks;
        while (HeapChunk.next(chunk) != 0) {
            chunk = HeapChunk.next(chunk);
        }
        return chunk;
    }
}
