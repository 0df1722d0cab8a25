package com.torv.vm.heap;

import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.RuntimeSupport;
import com.torv.vm.stacks.CodeMapBlock;
import com.torv.vm.threads.ThreadContext;
import com.torv.tools.imagebuilder.SimulatedMemory;

/**
 * A heap (HeapFixture) with what the collector needs around it: classes
 * whose type blocks carry reference-offset maps, a reference-statics area
 * named by image header words 22-23, the shared state block, and the
 * collector's link to java.lang.ref.Reference. Stacks are not walked
 * unless a test gives ThreadContext a running block.
 */
final class CollectorFixture {
    static final int STATICS = 0x00300000;
    static final int STATIC_SLOTS = 16;
    static final int CLASSES = 0x00310000;

    final HeapFixture heap;
    final SimulatedMemory memory;
    private final SimulatedMemory.Region classes;
    /** A class of two reference fields: next at 12, value at 16; instance size 20. */
    final int node;
    final int referenceArray;
    final int intArray;
    final int weakReference;

    CollectorFixture(int heapSize) {
        heap = new HeapFixture(heapSize);
        memory = heap.memory;
        memory.map("statics", STATICS, 4 * STATIC_SLOTS);
        memory.storeWord(HeapFixture.HEADER + 4 * ImageHeaderWords.REFERENCE_STATICS_START, STATICS);
        memory.storeWord(HeapFixture.HEADER + 4 * ImageHeaderWords.REFERENCE_STATICS_END, STATICS + 4 * STATIC_SLOTS);
        memory.map("state", RuntimeSupport.STATE, RuntimeSupport.STATE_REGION);
        classes = memory.map("collector classes", CLASSES, 0x10000);
        ThreadContext.reset();
        CodeMapBlock.reset();
        node = cls(0, 20, heap.objectClass, 12, 16);
        referenceArray = heap.arrayClass(2, true);
        intArray = heap.arrayClass(2, false);
        int reference = cls(ObjectLayout.ACC_ABSTRACT, 20, heap.objectClass, 12, 16);
        weakReference = cls(0, 20, reference, 12, 16);
        MarkSweepCollector.useReferenceLayout(reference, memory.loadWord(weakReference + ObjectLayout.CLASS_TYPE_BLOCK),
                12, 16);
        MarkSweepCollector.linkReference(null);
    }

    /**
     * A class record at depth 1 + its superclass's, with a type block whose
     * display holds its ancestors and whose reference map lists the offsets.
     */
    int cls(int flags, int instanceSize, int superclass, int... offsets) {
        int mapBytes = 2 * (offsets.length + 1);
        int below = (22 + mapBytes + 7) & ~7;
        int block = memory.allocate(classes, below + 8 + ObjectLayout.CLASS_RECORD_SIZE, 8);
        int typeBlock = block + below;
        int record = typeBlock + 8;
        for (int i = 0; i < offsets.length; i++) {
            memory.storeHalf(typeBlock + ObjectLayout.TB_REFERENCE_MAP - 2 * i, offsets[i]);
        }
        memory.storeHalf(typeBlock + ObjectLayout.TB_REFERENCE_MAP - 2 * offsets.length, -2 * offsets.length);
        memory.storeWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE, instanceSize);
        memory.storeWord(typeBlock + ObjectLayout.TB_CLASS, record);
        memory.storeWord(record + ObjectLayout.CLASS_SUPERCLASS, superclass);
        int depth = superclass == 0 ? 0 : depth(superclass) + 1;
        for (int c = record, d = depth; d > 0; c = memory.loadWord(c + ObjectLayout.CLASS_SUPERCLASS), d--) {
            if (d <= 4) {
                memory.storeWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE - 4 * d, c);
            }
        }
        memory.storeWord(record + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        memory.storeWord(record + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_IMAGE);
        memory.storeWord(record + ObjectLayout.CLASS_INSTANCE_SIZE, instanceSize);
        memory.storeWord(record + ObjectLayout.CLASS_VTABLE_INFO, depth);
        memory.storeWord(record + ObjectLayout.CLASS_TYPE_BLOCK, typeBlock);
        return record;
    }

    private int depth(int cls) {
        return cls == heap.objectClass ? 0 : memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO) & 0xFFFF;
    }

    /** Gives a class record a name (a host String standing in simulated memory). */
    void name(int cls, String name) {
        int address = memory.allocate(classes, 32, 8);
        memory.bind(name, address);
        memory.storeWord(cls + ObjectLayout.CLASS_NAME, address);
    }

    int object(int cls) {
        return heap.address(Heap.allocObject(cls));
    }

    int array(int cls, int length) {
        return heap.address(Heap.allocArray(length, cls));
    }

    /** A new WeakReference to a referent, linked into the collector's list. */
    int weak(int referent) {
        int reference = object(weakReference);
        memory.storeWord(reference + 12, referent);
        memory.storeWord(reference + 16, memory.addressOf(MarkSweepCollector.linkReference(memory.objectAt(reference))));
        return reference;
    }

    void setStatic(int index, int object) {
        memory.storeWord(STATICS + 4 * index, object);
    }

    int word(int address) {
        return memory.loadWord(address);
    }

    void set(int address, int value) {
        memory.storeWord(address, value);
    }

    /** Whether an address is the start of a block the last sweep left free. */
    boolean isFreeBlock(int block) {
        return heap.freeList().contains(block);
    }
}
