package com.torv.vm.heap;

import com.torv.vm.HostMemory;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.torv.tools.imagebuilder.SimulatedMemory;
import java.util.ArrayList;
import java.util.List;

/**
 * A fresh heap over simulated memory: an image header whose words 32-35 are
 * the free list's sentinel, a region of hand-made class records and type
 * blocks, and a heap region of which the port layer offers the first part as
 * the initial heap (the rest is there for extra chunks the tests add).
 */
final class HeapFixture {
    static final int HEADER = 0x00100000;
    static final int CLASSES = 0x00200000;
    static final int HEAP = 0x01000000;
    static final int HEAP_REGION = 0x00100000;
    /** Extra chunks are carved from here upward. */
    static final int SPARE = HEAP + 0x00080000;

    final SimulatedMemory memory = new SimulatedMemory();
    private final SimulatedMemory.Region classes;
    private final SimulatedMemory.Region spare;
    final int objectClass;
    /** The chunk the heap started with (the pinned one). */
    final int initialChunk;

    HeapFixture(int initialHeap) {
        memory.map("header", HEADER, 256);
        memory.storeWord(HEADER + Heap.SENTINEL_OFFSET + HeapBlocks.FREE_SIZE, 0x7FFFFFFF);
        classes = memory.map("classes", CLASSES, 0x10000);
        memory.map("heap", HEAP, SPARE - HEAP);
        spare = memory.map("spare", SPARE, HEAP_REGION - (SPARE - HEAP));
        HostMemory.install(memory);
        ChunkPort.offerInitialHeap(HEAP, initialHeap);
        assertTrue(Heap.start(HEADER));
        initialChunk = HeapChunkList.chunks;
        objectClass = cls(ObjectLayout.ACC_PUBLIC, 12, 0);
    }

    /** A class record with its type block; word -1 of the type block is the given size word. */
    private int record(int flags, int instanceSize, int superclass, int sizeWord) {
        int block = memory.allocate(classes, 32 + ObjectLayout.CLASS_RECORD_SIZE + 4, 8);
        int typeBlock = block + 24;
        int record = typeBlock + 8;
        memory.storeWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE, sizeWord);
        memory.storeWord(typeBlock + ObjectLayout.TB_CLASS, record);
        memory.storeWord(record + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        memory.storeWord(record + ObjectLayout.CLASS_FLAGS, flags);
        memory.storeWord(record + ObjectLayout.CLASS_SUPERCLASS, superclass);
        memory.storeWord(record + ObjectLayout.CLASS_INSTANCE_SIZE, instanceSize);
        memory.storeWord(record + ObjectLayout.CLASS_TYPE_BLOCK, typeBlock);
        return record;
    }

    int cls(int flags, int instanceSize, int superclass) {
        return record(flags, instanceSize, superclass, instanceSize);
    }

    /** An array class of elements 1 << shift bytes wide. */
    int arrayClass(int shift, boolean references) {
        int sizeWord = ObjectLayout.TB_ARRAY | (references ? ObjectLayout.TB_ARRAY_OF_REFERENCES : 0) | shift;
        return record(ObjectLayout.CLASS_ARRAY | 0x19, ObjectLayout.ARRAY_ELEMENTS, objectClass, sizeWord);
    }

    /** Memory for an extra chunk (the port layer's business in the runtime). */
    int spareMemory(int size) {
        return memory.allocate(spare, size, 32);
    }

    /** A host object standing at a simulated object of the given class, so the heap can read its class. */
    <T> T placed(T object, int cls) {
        int address = memory.allocate(classes, 16, 8);
        memory.storeWord(address, word(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        memory.bind(object, address);
        return object;
    }

    int word(int address) {
        return memory.loadWord(address);
    }

    int address(Object object) {
        return memory.addressOf(object);
    }

    int typeBlock(int cls) {
        return word(cls + ObjectLayout.CLASS_TYPE_BLOCK);
    }

    /** The blocks of a chunk as a linear walk finds them: address, size, free or not. */
    List<int[]> walk(int chunk) {
        Heap.closeRun();
        List<int[]> blocks = new ArrayList<>();
        int end = HeapChunk.end(chunk);
        int block = HeapChunk.start(chunk);
        while (block < end) {
            int size = HeapBlocks.blockSize(block);
            assertTrue("block size at " + SimulatedMemory.hex(block), size >= 32 && size % 32 == 0);
            blocks.add(new int[] {block, size, HeapBlocks.isFree(block) ? 1 : 0});
            block += size;
        }
        assertEquals("the walk ends exactly at the chunk's end", end, block);
        return blocks;
    }

    /** The free list from the head to the sentinel, as block addresses. */
    List<Integer> freeList() {
        Heap.closeRun();
        List<Integer> blocks = new ArrayList<>();
        for (int block = Heap.freeHead; !HeapBlocks.isSentinel(block); block = HeapBlocks.next(block)) {
            blocks.add(block);
        }
        return blocks;
    }

    /** Makes every object of every chunk dead: the free list is rebuilt with one block per chunk. */
    void freeEverything() {
        FreeListBuilder.begin();
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            FreeListBuilder.append(HeapChunk.start(chunk), HeapChunk.size(chunk));
        }
        FreeListBuilder.end();
    }
}
