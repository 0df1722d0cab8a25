package com.torv.vm.heap;

import com.torv.vm.Uninterruptible;

/**
 * The list of the heap's chunk records (see {@link HeapChunk}), linked
 * through their next words: newest first, until a chunk designated for
 * pinned allocation moves to the end or the chunks are reordered. The lowest
 * start and the highest end over all chunks bound every heap address.
 *
 * The collector, the compactor and the verifier walk the list directly:
 * {@code for (int c = HeapChunkList.chunks; c != 0; c = HeapChunk.next(c))}.
 */
final class HeapChunkList implements Uninterruptible {
    /** The first chunk record, or 0. */
    static int chunks;
    static int lowestStart;
    static int highestEnd;

    /** No chunks. */
    static void clear() {
        chunks = 0;
        lowestStart = 0xFFFFFFFF;
        highestEnd = 0;
    }

    /** Links a built record at the head and widens the bounds to its area. */
    static void add(int chunk) {
        HeapChunk.setNext(chunk, chunks);
        chunks = chunk;
        if (unsignedLess(HeapChunk.start(chunk), lowestStart)) {
            lowestStart = HeapChunk.start(chunk);
        }
        if (unsignedLess(highestEnd, HeapChunk.end(chunk))) {
            highestEnd = HeapChunk.end(chunk);
        }
    }

    /** Unlinks a chunk and narrows the bounds to the chunks left. */
    static void remove(int chunk) {
        unlink(chunk);
        lowestStart = 0xFFFFFFFF;
        highestEnd = 0;
        for (int c = chunks; c != 0; c = HeapChunk.next(c)) {
            if (unsignedLess(HeapChunk.start(c), lowestStart)) {
                lowestStart = HeapChunk.start(c);
            }
            if (unsignedLess(highestEnd, HeapChunk.end(c))) {
                highestEnd = HeapChunk.end(c);
            }
        }
    }

    /** The chunk whose usable area holds the address, or 0. */
    static int containing(int address) {
        for (int chunk = chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            if (HeapChunk.contains(chunk, address)) {
                return chunk;
            }
        }
        return 0;
    }

    /** The chunk made from the memory the port layer handed over at that address, or 0. */
    static int withMemory(int memory) {
        for (int chunk = chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            if (HeapChunk.memory(chunk) == memory) {
                return chunk;
            }
        }
        return 0;
    }

    /** Moves a chunk to the end of the list. */
    static void moveLast(int chunk) {
        unlink(chunk);
        HeapChunk.setNext(chunk, 0);
        if (chunks == 0) {
            chunks = chunk;
        } else {
            int last = chunks;
            while (HeapChunk.next(last) != 0) {
                last = HeapChunk.next(last);
            }
            HeapChunk.setNext(last, chunk);
        }
    }

    private static void unlink(int chunk) {
        if (chunks == chunk) {
            chunks = HeapChunk.next(chunk);
            return;
        }
        for (int c = chunks; c != 0; c = HeapChunk.next(c)) {
            if (HeapChunk.next(c) == chunk) {
                HeapChunk.setNext(c, HeapChunk.next(chunk));
                return;
            }
        }
    }

    /** Stable reordering: chunks whose pinned flag equals the given one come first. */
    static void order(boolean pinnedFirst) {
        int firstHead = 0;
        int firstTail = 0;
        int restHead = 0;
        int restTail = 0;
        for (int chunk = chunks; chunk != 0; ) {
            int next = HeapChunk.next(chunk);
            HeapChunk.setNext(chunk, 0);
            if (HeapChunk.isPinned(chunk) == pinnedFirst) {
                if (firstTail == 0) {
                    firstHead = chunk;
                } else {
                    HeapChunk.setNext(firstTail, chunk);
                }
                firstTail = chunk;
            } else {
                if (restTail == 0) {
                    restHead = chunk;
                } else {
                    HeapChunk.setNext(restTail, chunk);
                }
                restTail = chunk;
            }
            chunk = next;
        }
        if (firstTail == 0) {
            chunks = restHead;
        } else {
            HeapChunk.setNext(firstTail, restHead);
            chunks = firstHead;
        }
    }

    private static boolean unsignedLess(int a, int b) {
        return (a ^ 0x80000000) < (b ^ 0x80000000);
    }

    private HeapChunkList() {
    }
}
