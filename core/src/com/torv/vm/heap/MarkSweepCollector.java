package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.stacks.CodeMapBlock;
import com.torv.vm.threads.SchedulerPort;
import com.torv.vm.threads.ThreadContext;

/**
 * The heap's collector: stop-the-world, non-moving mark and sweep.
 *
 * Marking sets bit 0 of the header word. Image objects carry mark state 3
 * and so count as marked: they are never traced nor changed. Marking uses
 * pointer reversal (Deutsch-Schorr-Waite) and needs no mark stack:
 *
 * <pre>
 * object  word 0 is the cursor into the reference-offset map of the field
 *         being scanned (the map's halfwords lie at cursor - 22 downward);
 *         the field holds the back chain. At the terminator -2n the cursor
 *         + 2n is the type block again.
 * array   of references: the length n becomes 2n + 1, elements are scanned
 *         from the last down, and the slot being scanned holds the back
 *         chain; an odd back chain is such a slot's address + 1. The odd
 *         length word ends the scan and gives the array's address back.
 * </pre>
 *
 * Class records and lock-word objects are marked by recursion, whose depth
 * the class and monitor graph bounds. A Reference's referent is not traced:
 * after marking, the references whose referent stayed unmarked are cleared.
 * Then unmarked finalizable objects have their finalizers run and the sweep
 * rebuilds the free list, freeing them in the same collection.
 *
 * The collector contains no preemption point and allocates nothing while it
 * runs, so no other thread sees the heap half collected.
 */
public final class MarkSweepCollector implements HeapService, Uninterruptible {
    /** Image header words of the reference statics: start, end (exclusive). */
    static final int HEADER_REFERENCE_STATICS = 4 * ImageHeaderWords.REFERENCE_STATICS_START;
    static final int HEADER_REFERENCE_STATICS_END = 4 * ImageHeaderWords.REFERENCE_STATICS_END;
    /** Image header word of the safepoint-map directory. */
    private static final int HEADER_MAP_DIRECTORY = 4 * ImageHeaderWords.MAP_DIRECTORY;

    private static final int MARK = 1;
    private static final int PIN_COUNT_MASK = 0xF0;

    // The states of the marking loop.
    private static final int VISIT = 0;
    private static final int FIELDS = 1;
    private static final int ELEMENTS = 2;
    private static final int UP = 3;

    private static MarkSweepCollector instance;
    /** Head of the list of every live Reference, linked through their next fields; a root. */
    private static Object references;
    /** The class record of java.lang.ref.Reference (0 before install), its depth, and its two fields. */
    private static int referenceClass;
    private static int referenceDepth;
    private static int referentOffset;
    private static int nextOffset;
    private static boolean finalizersRunning;
    private static int collections;

    /**
     * Creates the collector, registers the image's safepoint maps with the
     * code map, makes the stack walk's register scratch, records
     * java.lang.ref.Reference and registers with the heap; an exception on
     * the way still ends in the registration.
     */
    static {
        install();
    }

    public static void install() {
        MarkSweepCollector collector = new MarkSweepCollector();
        instance = collector;
        try {
            CodeMapBlock.registerDirectory(Memory.loadWord(Heap.imageHeader() + HEADER_MAP_DIRECTORY));
            StackRoots.install();
            int cls = ClassRegistry.findClass("java.lang.ref.Reference", true);
            if (cls != 0) {
                useReferenceClass(cls);
            }
        } catch (Throwable e) {
            // A collector without maps or references still collects.
        }
        Heap.registerCollector(collector);
    }

    /** Takes the field offsets of java.lang.ref.Reference from its rows, by name. */
    static void useReferenceClass(int cls) {
        int weak = ClassRegistry.findClass("java.lang.ref.WeakReference", true);
        if (weak != 0) {
            useReferenceLayout(cls, Memory.loadWord(weak + ObjectLayout.CLASS_TYPE_BLOCK),
                    MemberLookup.declaredInstanceFieldOffset(cls, "referent"),
                    MemberLookup.declaredInstanceFieldOffset(cls, "next"));
        }
    }

    /**
     * Records the reference class and its two fields. Marking skips the
     * first entry of a reference's offset map, so the referent must be that
     * entry (the linker writes the topmost class's fields first); a map of a
     * subclass that disagrees is a broken image.
     */
    static void useReferenceLayout(int cls, int subclassTypeBlock, int referent, int next) {
        if (referent < 0 || next < 0 || subclassTypeBlock == 0) {
            return;
        }
        if (Memory.loadShort(subclassTypeBlock + ObjectLayout.TB_REFERENCE_MAP) != referent) {
            VMControl.fatalError("the referent is not the first entry of the reference map", null);
        }
        referenceClass = cls;
        referenceDepth = Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO) << 16 >> 16;
        referentOffset = referent;
        nextOffset = next;
    }

    /** Links a new Reference at the head of the list; answers the previous head for its next field. */
    public static Object linkReference(Object reference) {
        Object previous = references;
        references = reference;
        return previous;
    }

    /** Whether finalizers are running: a collection requested by native code then does nothing. */
    public static boolean finalizersRunning() {
        return finalizersRunning;
    }

    /** Time spent collecting, in microseconds: in all and the longest single collection. */
    private static long totalPauseMicros;
    private static long longestPauseMicros;

    public static long totalPauseMicros() {
        return totalPauseMicros;
    }

    public static long longestPauseMicros() {
        return longestPauseMicros;
    }

    public static int collections() {
        return collections;
    }

    public void perform() {
        collect();
    }

    public void endOfRun() {
        finishRun();
    }

    /** One full collection: roots, stacks, references, finalizers, sweep. */
    public static void collect() {
        Heap.closeRun();
        Heap.borrowStackReserve();
        long start = SchedulerPort.currentTimeMicros();
        collections++;
        int header = Heap.imageHeader();
        int end = Memory.loadWord(header + HEADER_REFERENCE_STATICS_END);
        for (int slot = Memory.loadWord(header + HEADER_REFERENCE_STATICS); slot < end; slot += 4) {
            markIfUnmarked(Memory.loadWord(slot));
        }
        ThreadContext.markStacks();
        clearReferences();
        runFinalizers(false);
        sweep();
        long pause = SchedulerPort.currentTimeMicros() - start;
        totalPauseMicros += pause;
        if (pause > longestPauseMicros) {
            longestPauseMicros = pause;
        }
        if (HeapVerifier.enabled) {
            HeapVerifier.verify();
        }
        Heap.returnStackReserve();
    }

    /** At VM stop: every object still on the finalization list is finalized. */
    public static void finishRun() {
        runFinalizers(true);
    }

    static boolean isMarked(int object) {
        return (Memory.loadWord(object + ObjectLayout.HEADER_WORD) & MARK) != 0;
    }

    /** Marks an object and everything reachable from it, unless it is null or marked. */
    static void markIfUnmarked(int object) {
        if (object != 0 && !isMarked(object)) {
            mark(object);
        }
    }

    /** Marks an unmarked object and everything reachable from it, by pointer reversal. */
    static void mark(int object) {
        int p = object;
        int back = 0;
        int cursor = 0;
        int slot = 0;
        int state = VISIT;
        while (true) {
            if (state == VISIT) {
                int typeBlock = Memory.loadWord(p);
                Memory.storeWord(p + ObjectLayout.HEADER_WORD, Memory.loadWord(p + ObjectLayout.HEADER_WORD) | MARK);
                state = UP;
                if (typeBlock != p + HeapBlocks.FREE_MARK_OFFSET) {
                    markIfUnmarked(Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
                    int lock = Memory.loadWord(p + ObjectLayout.LOCK_WORD);
                    if ((lock & 3) == 0) {
                        // A thread record or monitor; odd words are monitor-table slots.
                        markIfUnmarked(lock);
                    }
                    int sizeWord = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE);
                    if (sizeWord < 0 && (sizeWord & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0) {
                        int length = Memory.loadWord(p + ObjectLayout.ARRAY_LENGTH);
                        Memory.storeWord(p + ObjectLayout.ARRAY_LENGTH, 2 * length + 1);
                        slot = p + ObjectLayout.ARRAY_LENGTH + 4 * length;
                        state = ELEMENTS;
                    } else {
                        cursor = isReference(typeBlock) ? typeBlock - 2 : typeBlock;
                        state = FIELDS;
                    }
                }
            } else if (state == FIELDS) {
                int offset = Memory.loadShort(cursor + ObjectLayout.TB_REFERENCE_MAP);
                if (offset <= 0) {
                    Memory.storeWord(p, cursor - offset);
                    state = UP;
                } else {
                    int child = Memory.loadWord(p + offset);
                    if (child == 0 || isMarked(child)) {
                        cursor -= 2;
                    } else {
                        Memory.storeWord(p, cursor);
                        Memory.storeWord(p + offset, back);
                        back = p;
                        p = child;
                        state = VISIT;
                    }
                }
            } else if (state == ELEMENTS) {
                int child = Memory.loadWord(slot);
                if ((child & 1) != 0) {
                    // The length word: the array is done.
                    Memory.storeWord(slot, child >>> 1);
                    p = slot - ObjectLayout.ARRAY_LENGTH;
                    state = UP;
                } else if (child == 0 || isMarked(child)) {
                    slot -= 4;
                } else {
                    Memory.storeWord(slot, back);
                    back = slot + 1;
                    p = child;
                    state = VISIT;
                }
            } else {
                if (back == 0) {
                    return;
                }
                if ((back & 1) != 0) {
                    int parentSlot = back - 1;
                    back = Memory.loadWord(parentSlot);
                    Memory.storeWord(parentSlot, p);
                    slot = parentSlot - 4;
                    state = ELEMENTS;
                } else {
                    int parent = back;
                    cursor = Memory.loadWord(parent);
                    int field = parent + Memory.loadShort(cursor + ObjectLayout.TB_REFERENCE_MAP);
                    back = Memory.loadWord(field);
                    Memory.storeWord(field, p);
                    p = parent;
                    cursor -= 2;
                    state = FIELDS;
                }
            }
        }
    }

    /** Whether a type block's class descends from java.lang.ref.Reference (its display entry at Reference's depth). */
    private static boolean isReference(int typeBlock) {
        return referenceClass != 0
                && Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE - 4 * referenceDepth) == referenceClass;
    }

    /** Unlinks the references whose referent is null or unmarked, clearing the unmarked ones. */
    static void clearReferences() {
        int previous = 0;
        int reference = Memory.addressOf(references);
        while (reference != 0) {
            int next = Memory.loadWord(reference + nextOffset);
            int referent = Memory.loadWord(reference + referentOffset);
            if (referent != 0 && isMarked(referent)) {
                previous = reference;
            } else {
                Memory.storeWord(reference + referentOffset, 0);
                if (previous == 0) {
                    references = Memory.objectAt(next);
                } else {
                    Memory.storeWord(previous + nextOffset, next);
                }
            }
            reference = next;
        }
    }

    /**
     * Finalizes the objects of the finalization list that are unmarked
     * (all of them at VM stop) and takes them out of the list; the others
     * keep their order. The native-argument block is kept across them.
     */
    static void runFinalizers(boolean all) {
        int savedArgs = NativeCallState.word(NativeCallState.NATIVE_ARGS);
        finalizersRunning = true;
        // The link word of the last object kept; 0 while that is the list head.
        int keptLink = 0;
        int object = Heap.finalizationHead;
        while (object != 0) {
            int cls = Memory.loadWord(Memory.loadWord(object) + ObjectLayout.TB_CLASS);
            int link = object + Heap.linkOffset(cls);
            int next = Memory.loadWord(link);
            if (!all && isMarked(object)) {
                keptLink = link;
            } else {
                if (keptLink == 0) {
                    Heap.finalizationHead = next;
                } else {
                    Memory.storeWord(keptLink, next);
                }
                Memory.storeWord(link, 0);
                checkRuntimeClass(cls);
                ((Finalizable) Memory.objectAt(object)).finalize();
            }
            object = next;
        }
        finalizersRunning = false;
        NativeCallState.setWord(NativeCallState.NATIVE_ARGS, savedArgs);
    }

    /**
     * Only the runtime's own classes may be finalizable: a finalizer runs
     * inside a collection, where suite code must never run.
     */
    private static void checkRuntimeClass(int cls) {
        if ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_IMAGE) == 0 || !isSystemName(ClassRegistry.nameOf(cls))) {
            VMControl.fatalError("Finalizable object of a class outside the runtime", null);
        }
    }

    private static boolean isSystemName(String name) {
        return name != null && (name.startsWith("java.") || name.startsWith("javax.") || name.startsWith("com.torv."));
    }

    /**
     * Rebuilds the free list chunk by chunk: marked blocks lose their mark
     * and keep the chunk pinned when they carry a pin count; every run of
     * unmarked blocks (dead objects and old free blocks) becomes one free
     * block, appended once when the run ends. The walk visits every block
     * of the heap, so HeapBlocks.blockSize is written out (the compiler
     * inlines no calls).
     */
    static void sweep() {
        FreeListBuilder.begin();
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            HeapChunk.clearPinned(chunk);
            int end = HeapChunk.end(chunk);
            int dead = 0;
            for (int block = HeapChunk.start(chunk); block < end; ) {
                int size = Memory.loadWord(Memory.loadWord(block) + ObjectLayout.TB_INSTANCE_SIZE);
                if (size < 0) {
                    size = ObjectLayout.ARRAY_ELEMENTS + (Memory.loadWord(block + ObjectLayout.ARRAY_LENGTH) << (size & 0xFF));
                }
                size = (size + (HeapBlocks.GRANULE - 1)) & -HeapBlocks.GRANULE;
                int header = Memory.loadWord(block + ObjectLayout.HEADER_WORD);
                if ((header & MARK) != 0) {
                    if (dead != 0) {
                        FreeListBuilder.append(dead, block - dead);
                        dead = 0;
                    }
                    Memory.storeWord(block + ObjectLayout.HEADER_WORD, header & ~MARK);
                    if ((header & PIN_COUNT_MASK) != 0) {
                        HeapChunk.setPinned(chunk);
                    }
                } else if (dead == 0) {
                    dead = block;
                }
                block += size;
            }
            if (dead != 0) {
                FreeListBuilder.append(dead, end - dead);
            }
        }
        FreeListBuilder.end();
    }
}
