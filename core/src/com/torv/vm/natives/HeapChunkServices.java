package com.torv.vm.natives;

import com.torv.vm.heap.HeapChunks;

/**
 * The heap-chunk services of native code (Torv_AddHeapChunk,
 * Torv_ReleaseHeapChunk, Torv_ReplaceHeapChunk), entered from C at the
 * labels exported in natives.txt. Chunks are named by the address of the
 * memory they were made from.
 */
public final class HeapChunkServices {
    /** Makes a native's memory area a heap chunk; false when it is unusable. */
    public static boolean addChunk(int memory, int size, boolean pinCapable) {
        return HeapChunks.addGivenChunk(memory, size, pinCapable);
    }

    /** Gives a chunk back, its objects moved out first; false when there is none or it stays in use. */
    public static boolean releaseChunk(int memory) {
        return HeapChunks.releaseChunkAt(memory);
    }

    /** Moves the heap out of one chunk into new memory. */
    public static boolean replaceChunk(int oldMemory, int newMemory, int newSize, boolean pinCapable) {
        return HeapChunks.replaceChunk(oldMemory, newMemory, newSize, pinCapable);
    }

    private HeapChunkServices() {
    }
}
