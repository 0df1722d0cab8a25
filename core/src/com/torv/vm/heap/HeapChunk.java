package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ObjectLayout;

/**
 * The record of one heap chunk, built at the start of the chunk's own memory
 * (at the memory address rounded up to 4) and addressed as an int, so that
 * the same code runs over simulated memory on the host:
 *
 * <pre>
 *  +0  type block (0: nothing dispatches on a chunk record)
 *  +4  header word 3, the image-object mark: the collector never frees or moves it
 *  +8  lock word 0
 * +12  start       first block: the memory address plus the record, rounded up to 32
 * +16  memory      the address the port layer handed over (used to give it back)
 * +20  size        usable bytes from start, a multiple of 32, at least 32
 * +24  next        next chunk record in allocation order, or 0
 * +28  pinned      byte: holds pinned objects or is designated for pinned allocation
 * +29  pinCapable  byte: may be designated for pinned allocation
 * </pre>
 */
final class HeapChunk implements Uninterruptible {
    static final int START = 12;
    static final int MEMORY = 16;
    static final int SIZE = 20;
    static final int NEXT = 24;
    static final int PINNED = 28;
    static final int PIN_CAPABLE = 29;
    /** The record's 30 bytes rounded up to 4. */
    static final int RECORD_SIZE = 32;

    /** Builds a record at a 4-byte aligned address. */
    static void build(int record, int memory, int start, int size, boolean pinCapable) {
        Memory.storeWord(record + ObjectLayout.TYPE_BLOCK, 0);
        Memory.storeWord(record + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        Memory.storeWord(record + ObjectLayout.LOCK_WORD, 0);
        Memory.storeWord(record + START, start);
        Memory.storeWord(record + MEMORY, memory);
        Memory.storeWord(record + SIZE, size);
        Memory.storeWord(record + NEXT, 0);
        Memory.storeByte(record + PINNED, 0);
        Memory.storeByte(record + PIN_CAPABLE, pinCapable ? 1 : 0);
    }

    static int start(int chunk) {
        return Memory.loadWord(chunk + START);
    }

    static int memory(int chunk) {
        return Memory.loadWord(chunk + MEMORY);
    }

    static int size(int chunk) {
        return Memory.loadWord(chunk + SIZE);
    }

    static int end(int chunk) {
        return start(chunk) + size(chunk);
    }

    static int next(int chunk) {
        return Memory.loadWord(chunk + NEXT);
    }

    static void setNext(int chunk, int next) {
        Memory.storeWord(chunk + NEXT, next);
    }

    static boolean isPinned(int chunk) {
        return Memory.loadUnsignedByte(chunk + PINNED) != 0;
    }

    static void setPinned(int chunk) {
        Memory.storeByte(chunk + PINNED, 1);
    }

    static void clearPinned(int chunk) {
        Memory.storeByte(chunk + PINNED, 0);
    }

    static boolean isPinCapable(int chunk) {
        return Memory.loadUnsignedByte(chunk + PIN_CAPABLE) != 0;
    }

    static boolean contains(int chunk, int address) {
        int start = start(chunk);
        return address >= start && address - start < size(chunk);
    }

    /** The first block lies free and reaches the chunk's end: nothing lives in the chunk. */
    static boolean isEmpty(int chunk) {
        Heap.closeRun();
        int first = start(chunk);
        return HeapBlocks.isFree(first) && HeapBlocks.freeSize(first) == size(chunk);
    }

    /** Bytes of the chunk taken by objects, by a walk over its blocks. */
    static int usedBytes(int chunk) {
        Heap.closeRun();
        int used = 0;
        int end = end(chunk);
        for (int block = start(chunk); block < end; ) {
            int size = HeapBlocks.blockSize(block);
            if (!HeapBlocks.isFree(block)) {
                used += size;
            }
            block += size;
        }
        return used;
    }

    private HeapChunk() {
    }
}
