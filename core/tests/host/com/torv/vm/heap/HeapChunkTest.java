package com.torv.vm.heap;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/** Adding chunks and the services that give them back. Host only. */
public class HeapChunkTest {
    private final HeapFixture heap = new HeapFixture(0x4000);
    private final int initialTotal = Heap.totalMemory();

    private static List<Integer> chunkList() {
        List<Integer> chunks = new ArrayList<>();
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            chunks.add(chunk);
        }
        return chunks;
    }

    private int addSpare(int size) {
        int memory = heap.spareMemory(size);
        assertTrue(HeapChunks.addChunk(memory, size, true));
        return HeapChunkList.chunks;
    }

    @Test
    public void addedChunkIsOneFreeBlockAtTheHeads() {
        int[][] cases = {
            // memory offset, size, usable (0 = refused)
            {0, 63, 0}, {0, 64, 32}, {4, 96, 32}, {1, 0x1001, 0xFC0}, {0, 0x1000, 0xFE0}, {0, 0, 0}, {0, -32, 0},
        };
        for (int[] c : cases) {
            int memory = heap.spareMemory(0x1040) + c[0];
            int total = Heap.totalMemory();
            boolean added = HeapChunks.addChunk(memory, c[1], false);
            String what = "offset " + c[0] + " size " + c[1];
            assertEquals(what, c[2] != 0, added);
            assertEquals(what, total + c[2], Heap.totalMemory());
            if (added) {
                int chunk = HeapChunkList.chunks;
                assertEquals(what, (memory + 3) & -4, chunk);
                assertEquals(what, 0, HeapChunk.start(chunk) & 31);
                assertTrue(what, HeapChunk.start(chunk) >= chunk + HeapChunk.RECORD_SIZE);
                assertEquals(what, c[2], HeapChunk.size(chunk));
                assertEquals(what, HeapChunk.start(chunk), Heap.freeHead);
                assertEquals(what, c[2], HeapBlocks.freeSize(Heap.freeHead));
                assertTrue(what, HeapChunk.end(chunk) <= memory + c[1]);
                assertEquals(what, HeapChunk.end(chunk), HeapChunkList.highestEnd);
            }
        }
        assertEquals(HeapChunk.start(heap.initialChunk), HeapChunkList.lowestStart);
    }

    @Test
    public void emptyChunkIsGivenBackAndNonEmptyOrPinnedOnesStay() {
        int empty = addSpare(0x1000);
        int used = addSpare(0x1000);
        Heap.allocObject(heap.objectClass);
        int usedMemory = HeapChunk.memory(used);
        int total = Heap.totalMemory();

        assertFalse("unknown memory", HeapChunks.releaseChunkAt(0x12340));
        assertFalse("pinned", HeapChunks.releaseChunkAt(HeapFixture.HEAP));
        assertFalse("holds an object and nothing can move it", HeapChunks.releaseChunkAt(usedMemory));
        assertEquals(total, Heap.totalMemory());
        assertTrue(chunkList().contains(used));
        assertEquals("the pinned chunk stays last", heap.initialChunk, (int) chunkList().get(2));

        assertTrue(HeapChunks.releaseChunkAt(HeapChunk.memory(empty)));
        assertEquals(total - 0xFE0, Heap.totalMemory());
        assertFalse(chunkList().contains(empty));
        assertFalse(heap.freeList().contains(HeapChunk.start(empty)));
        assertEquals(HeapChunk.end(used), HeapChunkList.highestEnd);
    }

    @Test
    public void releaseEmptyChunksCollectsAndKeepsPinnedAndUsedChunks() {
        int[] runs = new int[1];
        HeapService collector = new HeapService() {
            public void perform() {
                runs[0]++;
            }

            public void endOfRun() {
            }
        };
        Heap.registerCollector(collector);
        int empty = addSpare(0x1000);
        int used = addSpare(0x1000);
        Heap.allocObject(heap.objectClass);
        HeapChunks.releaseEmptyChunks();
        assertEquals(1, runs[0]);
        assertEquals(List.of(used, heap.initialChunk), chunkList());
        assertEquals(initialTotal + 0xFE0, Heap.totalMemory());
        assertFalse(heap.freeList().contains(HeapChunk.start(empty)));
    }

    @Test
    public void replaceChunkMovesToNewMemoryOfAtLeastTheSameSize() {
        int old = addSpare(0x1000);
        int small = heap.spareMemory(0x800);
        assertFalse(HeapChunks.replaceChunk(HeapChunk.memory(old), small, 0x800, true));
        assertEquals(List.of(old, heap.initialChunk), chunkList());
        assertEquals(initialTotal + 0xFE0, Heap.totalMemory());

        int bigger = heap.spareMemory(0x2000);
        assertTrue(HeapChunks.replaceChunk(HeapChunk.memory(old), bigger, 0x2000, true));
        assertEquals(List.of(bigger, heap.initialChunk), chunkList());
        assertEquals(initialTotal + 0x1FE0, Heap.totalMemory());
        assertEquals(List.of(HeapChunk.start(bigger), HeapChunk.start(heap.initialChunk)), heap.freeList());
    }

    @Test
    public void givenMemoryIsRefusedWhenItWrapsOrOverlapsTheHeap() {
        int chunk = addSpare(0x1000);
        int memory = HeapChunk.memory(chunk);
        int total = Heap.totalMemory();
        int[][] refused = {
            // memory, size
            {memory, 0x1000}, {memory + 0x800, 0x1000}, {memory - 0x800, 0x1000}, {memory - 0x100, 0x2000},
            {HeapFixture.HEAP, 64}, {0x7FFFFF00, 0x200},
        };
        for (int[] c : refused) {
            assertFalse(Integer.toHexString(c[0]) + " size " + Integer.toHexString(c[1]),
                    HeapChunks.addGivenChunk(c[0], c[1], false));
        }
        assertEquals(total, Heap.totalMemory());
        int spare = heap.spareMemory(0x1000);
        assertTrue(HeapChunks.addGivenChunk(spare, 0x1000, false));
        assertEquals(total + 0xFE0, Heap.totalMemory());
    }

    @Test
    public void shutdownGivesTheInitialHeapBackToThePort() {
        assertFalse("handed over", ChunkPort.request(0));
        HeapChunks.shutdown();
        assertEquals(0, Heap.totalMemory());
        assertEquals(0, HeapChunkList.chunks);
        assertTrue(ChunkPort.request(0));
        assertEquals(HeapFixture.HEAP, ChunkPort.grantedMemory());
        assertEquals(0x4000, ChunkPort.grantedSize());
        assertFalse("a later request is refused", ChunkPort.request(0x100));
    }
}
