package com.torv.vm.heap;

import com.torv.vm.Uninterruptible;

/**
 * The sweep's rebuild of the heap's free list: free areas appended in chunk
 * order and, within a chunk, in address order, touching ones merged.
 */
final class FreeListBuilder implements Uninterruptible {
    /** The block appended last (0: none yet), and the free bytes so far. */
    private static int rebuildLast;
    private static int rebuildFree;

    /** Starts a new free list. */
    static void begin() {
        Heap.closeRun();
        Heap.freeHead = Heap.sentinel;
        rebuildLast = 0;
        rebuildFree = 0;
    }

    /** Appends a free area, merged into the previous block when the two touch. */
    static void append(int block, int size) {
        if (rebuildLast != 0 && rebuildLast + HeapBlocks.freeSize(rebuildLast) == block) {
            HeapBlocks.setFreeSize(rebuildLast, HeapBlocks.freeSize(rebuildLast) + size);
        } else {
            HeapBlocks.makeFree(block, size, Heap.sentinel);
            Heap.setLink(rebuildLast, block);
            rebuildLast = block;
        }
        rebuildFree += size;
    }

    /** Ends the rebuild: what is not free is in use, and the next search starts at the head. */
    static void end() {
        Heap.freeListRebuilt(Heap.total - rebuildFree);
    }

    private FreeListBuilder() {
    }
}
