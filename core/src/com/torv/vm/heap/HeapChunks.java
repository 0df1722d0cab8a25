package com.torv.vm.heap;

import com.torv.vm.Uninterruptible;

/**
 * What the heap does chunk by chunk: it grows by a chunk from the port
 * layer ({@link ChunkPort}), designates a chunk for pinned allocation
 * (moving it, and its free blocks, behind the others), and gives chunks back
 * to the port layer: empty ones after a full collection, a named one after
 * collection and compaction have emptied it, every one at VM stop.
 *
 * Works on the heap's free list and counters in {@link Heap} (closing the
 * allocator's current run first) and on the list of chunk records in
 * {@link HeapChunkList}; like the allocator, it runs
 * without preemption points.
 */
public final class HeapChunks implements Uninterruptible {
    /** Asks the port layer for a chunk able to hold size bytes (0: the initial heap) and adds it. */
    public static boolean growHeap(int size) {
        int request = 0;
        if (size != 0) {
            if (size < 0 || size > HeapBlocks.MAX_BLOCK - HeapChunk.RECORD_SIZE - HeapBlocks.GRANULE) {
                return false;
            }
            request = size + HeapChunk.RECORD_SIZE + HeapBlocks.GRANULE;
        }
        if (!ChunkPort.request(request)) {
            return false;
        }
        int memory = ChunkPort.grantedMemory();
        if (addChunk(memory, ChunkPort.grantedSize(), true)) {
            return true;
        }
        ChunkPort.giveBack(memory);
        return false;
    }

    /**
     * Adds memory a native hands over as a chunk: false when the area wraps
     * round the address space, overlaps a chunk of the heap, or is too small.
     */
    public static boolean addGivenChunk(int memory, int size, boolean pinCapable) {
        if (memory <= 0 || size <= 0 || memory + size < memory) {
            return false;
        }
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            int end = HeapChunk.start(chunk) + HeapChunk.size(chunk);
            if (memory < end && HeapChunk.memory(chunk) < memory + size) {
                return false;
            }
        }
        return addChunk(memory, size, pinCapable);
    }

    /** Adds memory as a chunk whose whole area becomes one free block at the head of the list; false when it is too small. */
    static boolean addChunk(int memory, int size, boolean pinCapable) {
        if (memory <= 0 || size <= 0) {
            return false;
        }
        Heap.closeRun();
        int first = (memory + HeapChunk.RECORD_SIZE + HeapBlocks.GRANULE - 1) & -HeapBlocks.GRANULE;
        int usable = (memory + size - first) & -HeapBlocks.GRANULE;
        if (usable < HeapBlocks.GRANULE) {
            return false;
        }
        int record = (memory + 3) & -4;
        HeapChunk.build(record, memory, first, usable, pinCapable);
        HeapChunkList.add(record);
        Heap.total += usable;
        HeapBlocks.makeFree(first, usable, Heap.freeHead);
        Heap.freeHead = first;
        Heap.threshold = Heap.UNKNOWN;
        Heap.chunkAdded = true;
        return true;
    }

    /** Designates the chunk of the first free block of at least size bytes, pin-capable and not yet pinned, for pinned allocation. */
    static boolean makePinnable(int size) {
        Heap.closeRun();
        for (int block = Heap.freeHead; !HeapBlocks.isSentinel(block); block = HeapBlocks.next(block)) {
            if (HeapBlocks.freeSize(block) >= size) {
                int chunk = HeapChunkList.containing(block);
                if (chunk != 0 && HeapChunk.isPinCapable(chunk) && !HeapChunk.isPinned(chunk)) {
                    HeapChunk.setPinned(chunk);
                    moveChunkLast(chunk);
                    return true;
                }
            }
        }
        return false;
    }

    /** Moves a chunk to the end of the chunk list and its free blocks to the end of the free list. */
    static void moveChunkLast(int chunk) {
        Heap.closeRun();
        HeapChunkList.moveLast(chunk);
        int link = 0;
        int runFirst = 0;
        int runLast = 0;
        for (int block = Heap.freeHead; !HeapBlocks.isSentinel(block); ) {
            int next = HeapBlocks.next(block);
            if (HeapChunk.contains(chunk, block)) {
                Heap.setLink(link, next);
                if (runLast == 0) {
                    runFirst = block;
                } else {
                    HeapBlocks.setNext(runLast, block);
                }
                runLast = block;
            } else {
                link = block;
            }
            block = next;
        }
        if (runLast != 0) {
            HeapBlocks.setNext(runLast, Heap.sentinel);
            Heap.setLink(link, runFirst);
        }
        Heap.threshold = Heap.UNKNOWN;
    }

    /**
     * Gives a chunk back to the port layer. A pinned chunk never goes; a
     * chunk with objects in it only when forced, after collection and
     * compaction (with a fresh chunk for its objects if needed) emptied it.
     */
    static boolean releaseChunk(int chunk, boolean force) {
        if (HeapChunk.isPinned(chunk)) {
            return false;
        }
        if (!HeapChunk.isEmpty(chunk)) {
            if (!force) {
                return false;
            }
            moveChunkLast(chunk);
            Heap.collectOnly();
            Heap.compact();
            if (!HeapChunk.isEmpty(chunk)) {
                growHeap(HeapChunk.usedBytes(chunk));
                Heap.collectOnly();
                Heap.compact();
                if (!HeapChunk.isEmpty(chunk)) {
                    HeapChunkList.order(false);
                    return false;
                }
            }
        }
        int memory = HeapChunk.memory(chunk);
        dropChunk(chunk);
        ChunkPort.giveBack(memory);
        return true;
    }

    /** Takes an empty chunk out of the heap: its free block, its bytes, its record. */
    private static void dropChunk(int chunk) {
        Heap.closeRun();
        int link = 0;
        int block = Heap.freeHead;
        while (!HeapBlocks.isSentinel(block) && block != HeapChunk.start(chunk)) {
            link = block;
            block = HeapBlocks.next(block);
        }
        if (!HeapBlocks.isSentinel(block)) {
            Heap.setLink(link, HeapBlocks.next(block));
        }
        Heap.total -= HeapChunk.size(chunk);
        HeapChunkList.remove(chunk);
        Heap.rover = 0;
        Heap.threshold = Heap.UNKNOWN;
    }

    /** A full collection with compaction that gives every empty chunk back. */
    public static void releaseEmptyChunks() {
        HeapChunkList.order(true);
        Heap.collectOnly();
        Heap.compact();
        for (int chunk = HeapChunkList.chunks; chunk != 0; ) {
            int next = HeapChunk.next(chunk);
            releaseChunk(chunk, false);
            chunk = next;
        }
        HeapChunkList.order(false);
    }

    /** Gives back the chunk with that memory address, collecting first if it holds objects. */
    public static boolean releaseChunkAt(int memory) {
        int chunk = HeapChunkList.withMemory(memory);
        return chunk != 0 && releaseChunk(chunk, true);
    }

    /**
     * Moves the heap out of one chunk into new memory of at least its size.
     * False when there is no such chunk, the new memory is too small, or the
     * old chunk could not be emptied; the new memory is then left out of the
     * heap unless objects already moved into it.
     */
    public static boolean replaceChunk(int oldMemory, int newMemory, int newSize, boolean pinCapable) {
        int old = HeapChunkList.withMemory(oldMemory);
        if (old == 0 || !addGivenChunk(newMemory, newSize, pinCapable)) {
            return false;
        }
        int fresh = HeapChunkList.chunks;
        if (HeapChunk.size(fresh) >= HeapChunk.size(old) && releaseChunk(old, true)) {
            return true;
        }
        if (HeapChunk.isEmpty(fresh)) {
            dropChunk(fresh);
        }
        return false;
    }

    /** Gives every chunk's memory back to the port layer at VM stop. */
    public static void shutdown() {
        Heap.closeRun();
        for (int chunk = HeapChunkList.chunks; chunk != 0; ) {
            int next = HeapChunk.next(chunk);
            ChunkPort.giveBack(HeapChunk.memory(chunk));
            chunk = next;
        }
        HeapChunkList.clear();
        Heap.freeHead = Heap.sentinel;
        Heap.rover = 0;
        Heap.threshold = Heap.UNKNOWN;
        Heap.used = 0;
        Heap.total = 0;
    }

    private HeapChunks() {
    }
}
