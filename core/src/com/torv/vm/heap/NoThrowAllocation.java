package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ObjectLayout;

/**
 * Allocation that answers null where compiled code's would throw, for the
 * native services and stack growth, which report a failure their own way.
 * The allocator's slow path (collection, compaction, growth) still runs
 * before null comes back.
 */
public final class NoThrowAllocation implements Uninterruptible {
    /** An instance for the native services: word 0 set, the rest zero (an array class gives an empty array); null when memory is exhausted. */
    public static Object allocNoThrow(int cls) {
        int size = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        if (size < ObjectLayout.HEADER_SIZE) {
            return null;
        }
        int block = Heap.allocateOrZero(size);
        if (block == 0) {
            return null;
        }
        Heap.initObject(block, cls, Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS));
        return Memory.objectAt(block);
    }

    /** allocArray that answers null for a negative or oversize length, a size beyond the whole heap, or no memory. */
    public static Object allocArrayNoThrow(int length, int cls) {
        if (length < 0) {
            return null;
        }
        int typeBlock = Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
        int shift = HeapBlocks.elementShift(typeBlock);
        if (length >= Heap.ARRAY_BYTE_LIMIT >> shift) {
            return null;
        }
        int size = ObjectLayout.ARRAY_ELEMENTS + (length << shift);
        if (size > Heap.total) {
            return null;
        }
        int block = Heap.allocateOrZero(size);
        if (block == 0) {
            return null;
        }
        Memory.storeWord(block, typeBlock);
        Memory.storeWord(block + ObjectLayout.ARRAY_LENGTH, length);
        return Memory.objectAt(block);
    }

    private NoThrowAllocation() {
    }
}
