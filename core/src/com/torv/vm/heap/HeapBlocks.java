package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ObjectLayout;

/**
 * The blocks of a heap chunk. Every piece of a chunk's usable area is a block
 * whose size is a multiple of 32 bytes: an object or a free block. A free
 * block starts with four words shaped like an object header, so that a linear
 * walk of a chunk can step over objects and free blocks alike:
 *
 * <pre>
 *  +0  the block's own address + 16 (points at its own word 4)
 *  +4  0
 *  +8  next free block (the list ends at the sentinel, whose size is 0x7FFFFFFF)
 * +12  size of the block in bytes
 * </pre>
 *
 * The size of any block follows from word 0: the word below what it points
 * at is an object's instance size, an array type's element-width word, or a
 * free block's own size word.
 */
public final class HeapBlocks implements Uninterruptible {
    static final int GRANULE = 32;
    /** Largest block size: the largest multiple of 32 that is a positive int. */
    static final int MAX_BLOCK = 0x7FFFFFE0;

    static final int FREE_MARK_OFFSET = 16;
    static final int FREE_NEXT = 8;
    static final int FREE_SIZE = 12;

    /** A byte count rounded up to whole granules; sizes up to MAX_BLOCK only. */
    static int round(int size) {
        return (size + GRANULE - 1) & -GRANULE;
    }

    static void makeFree(int block, int size, int next) {
        Memory.storeWord(block, block + FREE_MARK_OFFSET);
        Memory.storeWord(block + ObjectLayout.HEADER_WORD, 0);
        Memory.storeWord(block + FREE_NEXT, next);
        Memory.storeWord(block + FREE_SIZE, size);
    }

    static boolean isFree(int block) {
        return Memory.loadWord(block) == block + FREE_MARK_OFFSET;
    }

    static int next(int block) {
        return Memory.loadWord(block + FREE_NEXT);
    }

    static void setNext(int block, int next) {
        Memory.storeWord(block + FREE_NEXT, next);
    }

    static int freeSize(int block) {
        return Memory.loadWord(block + FREE_SIZE);
    }

    static void setFreeSize(int block, int size) {
        Memory.storeWord(block + FREE_SIZE, size);
    }

    /** The end-of-list block: its size word is 0x7FFFFFFF, so size + 1 is not positive. */
    static boolean isSentinel(int block) {
        return Memory.loadWord(block + FREE_SIZE) + 1 <= 0;
    }

    /** log2 of the element width from an array type's word -1. */
    public static int elementShift(int typeBlock) {
        return Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & 0xFF;
    }

    /** True when the type block is an array type's (word -1 has its top bit set). */
    public static boolean isArrayType(int typeBlock) {
        return Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) < 0;
    }

    /** The size in bytes of the block at an address, object or free block, as the walk of a chunk steps. */
    static int blockSize(int block) {
        int size = Memory.loadWord(Memory.loadWord(block) + ObjectLayout.TB_INSTANCE_SIZE);
        if (size < 0) {
            size = ObjectLayout.ARRAY_ELEMENTS + (Memory.loadWord(block + ObjectLayout.ARRAY_LENGTH) << (size & 0xFF));
        }
        return round(size);
    }

    private HeapBlocks() {
    }
}
