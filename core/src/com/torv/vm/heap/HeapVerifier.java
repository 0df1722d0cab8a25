package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;

/**
 * The heap-verification mode ("-Xverifyheap"): after every collection and
 * compaction, every reference held by a live object or a reference static
 * is checked to name an object — an image object or a heap block in use
 * whose type block's class record leads back to that type block — and the
 * free list to hold exactly the free blocks of the chunks, their bytes
 * being the heap's free bytes. A fault is a fatal error naming it. It allocates
 * nothing and is compiled without stack checks, like the collector.
 */
public final class HeapVerifier implements Uninterruptible {
    public static boolean enabled;

    /** Checks the whole heap and the reference statics; the collection has just swept. */
    static void verify() {
        Heap.closeRun();
        int header = Heap.imageHeader();
        int end = Memory.loadWord(header + 4 * ImageHeaderWords.REFERENCE_STATICS_END);
        for (int slot = Memory.loadWord(header + 4 * ImageHeaderWords.REFERENCE_STATICS_START); slot < end; slot += 4) {
            check(Memory.loadWord(slot), "a reference static");
        }
        int freeBytes = 0;
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            int chunkEnd = HeapChunk.end(chunk);
            for (int block = HeapChunk.start(chunk); block < chunkEnd; block += HeapBlocks.blockSize(block)) {
                int typeBlock = Memory.loadWord(block);
                if (typeBlock != block + HeapBlocks.FREE_MARK_OFFSET) {
                    verifyObject(block, typeBlock);
                } else {
                    freeBytes += HeapBlocks.freeSize(block);
                }
            }
        }
        verifyFreeList(freeBytes);
    }

    /** The free list's blocks are free blocks of the chunks, and together all the free bytes. */
    private static void verifyFreeList(int freeBytes) {
        int listed = 0;
        for (int block = Heap.freeHead; !HeapBlocks.isSentinel(block); block = HeapBlocks.next(block)) {
            if (!inHeap(block) || !HeapBlocks.isFree(block) || Memory.loadWord(block + ObjectLayout.HEADER_WORD) != 0) {
                VMControl.fatalError("heap verification: the free list holds a block that is not free", null);
            }
            listed += HeapBlocks.freeSize(block);
            if (listed > freeBytes) {
                VMControl.fatalError("heap verification: the free list holds more than the free blocks", null);
            }
        }
        if (listed != freeBytes || freeBytes != Heap.total - Heap.used) {
            VMControl.fatalError("heap verification: free bytes and the free list disagree", null);
        }
    }

    private static void verifyObject(int object, int typeBlock) {
        if (!isTypeBlock(typeBlock)) {
            VMControl.fatalError("heap verification: a block in use has no valid type block", null);
        }
        int sizeWord = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE);
        if (sizeWord < 0) {
            if ((sizeWord & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0) {
                int length = Memory.loadWord(object + ObjectLayout.ARRAY_LENGTH);
                for (int i = 0; i < length; i++) {
                    check(Memory.loadWord(object + ObjectLayout.ARRAY_ELEMENTS + 4 * i), "an array element");
                }
            }
            return;
        }
        for (int cursor = typeBlock; ; cursor -= 2) {
            int offset = Memory.loadShort(cursor + ObjectLayout.TB_REFERENCE_MAP);
            if (offset <= 0) {
                return;
            }
            check(Memory.loadWord(object + offset), "a field");
        }
    }

    /** A reference is null, or an object whose type block's class record names that type block. */
    private static void check(int reference, String where) {
        if (reference == 0) {
            return;
        }
        if ((reference & 3) != 0 || !(isImageObject(reference) || inHeap(reference))
                || !isTypeBlock(Memory.loadWord(reference))) {
            VMControl.fatalError("heap verification: a bad reference in " + where, null);
        }
    }

    private static boolean isImageObject(int object) {
        return (Memory.loadWord(object + ObjectLayout.HEADER_WORD) & 3) == ObjectLayout.MARK_IMAGE
                && !inHeap(object);
    }

    private static boolean inHeap(int address) {
        return address - HeapChunkList.lowestStart >= 0 && address - HeapChunkList.highestEnd < 0;
    }

    private static boolean isTypeBlock(int typeBlock) {
        if (typeBlock == 0 || (typeBlock & 3) != 0) {
            return false;
        }
        int cls = Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS);
        return cls != 0 && (cls & 3) == 0 && Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK) == typeBlock;
    }

    private HeapVerifier() {
    }
}
