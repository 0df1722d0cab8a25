package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.threads.SchedulerPort;
import com.torv.vm.threads.ThreadContext;

/**
 * The heap's compactor: slides movable objects toward the start of their
 * chunk, right after a full collection (every block that is not free is
 * live). It threads references (Jonkers): every reference to an object is
 * linked into a chain that starts in the object's header word, so that once
 * the object's new address is known, one walk along the chain rewrites all
 * of them. No forwarding table, no second copy of the heap.
 *
 * <pre>
 * header word during a run
 *   bit 0 set, bit 1 clear   live and movable, the chain resolved: the real header
 *   bits 0 and 1 set         immovable in this run: a pin count, or held by
 *                            native code (a register saved at a native call)
 *   bits 0-1 clear           the address of the newest slot threaded to the object;
 *                            each slot holds the next older link, the last one
 *                            the real header (odd)
 * </pre>
 *
 * References to image objects and to immovable objects are never threaded.
 *
 * A run: prepare the headers; thread the roots (thread stacks, native roots,
 * the finalization list's links, the reference statics); pass 1 walks every
 * chunk in list order choosing each movable block's new address, resolving
 * the chain of the references seen so far and threading the block's own
 * references; pass 2 repeats every decision, resolves the chains of the
 * references from later blocks, copies the blocks down and rebuilds the free
 * list. The holes in front of immovable blocks and at chunk ends are kept in
 * a table of the six largest gaps, which later blocks smaller than the
 * largest gap fill, best fit first.
 *
 * While references are threaded, a reference read from a movable object or
 * from a reference static is a chain link, not an object: the walk reads
 * only the raw words of the heap, int statics and its own pinned tables. It
 * allocates nothing and contains no preemption point.
 */
public final class Compactor implements HeapService, Uninterruptible {
    private static final int LIVE = 1;
    private static final int IMMOVABLE = 2;
    private static final int MARK_BITS = 3;
    private static final int PIN_COUNT_MASK = 0xF0;

    /** The gap table: six entries of (size in bytes, start address, sequence number); size 0 = empty. */
    private static final int GAPS = 6;
    private static final int GAP_SIZE = 0;
    private static final int GAP_START = 1;
    private static final int GAP_SEQUENCE = 2;

    private static Compactor instance;
    /** Pinned at install: its address stays valid across runs. */
    private static int[] table;
    private static int largestGap;
    private static int sequence;
    /** The compaction pointer of the chunk being walked. */
    private static int to;

    // The free list pass 2 builds, ordered by sequence number.
    private static int freeTail;
    private static int liveBytes;

    private static int movedObjects;
    private static int heldObjects;
    private static int runs;
    private static long totalPauseMicros;

    static {
        install();
    }

    /** Creates the compactor with its pinned table and registers it with the heap. */
    public static void install() {
        Compactor compactor = new Compactor();
        instance = compactor;
        boolean wasPinned = Heap.setPinnedAllocation(true);
        int[] gaps = new int[3 * GAPS];
        Heap.pin(gaps);
        Heap.setPinnedAllocation(wasPinned);
        table = gaps;
        Heap.registerCompactor(compactor);
    }

    public void perform() {
        compact();
    }

    public void endOfRun() {
    }

    /** Objects moved and objects held in place for native code in the last run; runs so far. */
    public static int movedObjects() {
        return movedObjects;
    }

    public static int heldObjects() {
        return heldObjects;
    }

    public static int runs() {
        return runs;
    }

    public static long totalPauseMicros() {
        return totalPauseMicros;
    }

    /** One compaction; the heap must have been collected just before. */
    public static void compact() {
        Heap.closeRun();
        movedObjects = 0;
        heldObjects = 0;
        Heap.borrowStackReserve();
        long start = SchedulerPort.currentTimeMicros();
        ThreadContext.compactStacks();
        totalPauseMicros += SchedulerPort.currentTimeMicros() - start;
        runs++;
        if (HeapVerifier.enabled) {
            HeapVerifier.verify();
        }
        Heap.returnStackReserve();
    }

    /**
     * Entered by ThreadContext.compactStacks with the running thread's
     * saved block, so that its registers are rewritten like every
     * suspended thread's; the entry pops the updated block on return.
     */
    public static void compactSaved(int runningBlock) {
        prepare();
        StackRoots.threadSaved(runningBlock);
        int headCell = NativeCallState.state() + NativeCallState.COMPACTOR_ROOT_CELL;
        threadFinalizationLinks(headCell);
        threadReferenceStatics();
        walk(false);
        walk(true);
        Heap.finalizationHead = Memory.loadWord(headCell);
        StackRoots.rebaseInteriorPointers();
        clearFreeHeaders();
    }

    // --- headers and chains -------------------------------------------------------

    /** Every live block gets bit 0; a block with a pin count gets bits 0 and 1. */
    private static void prepare() {
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            int end = HeapChunk.end(chunk);
            for (int block = HeapChunk.start(chunk); block < end; block += HeapBlocks.blockSize(block)) {
                if (!HeapBlocks.isFree(block)) {
                    int headerWord = block + ObjectLayout.HEADER_WORD;
                    int header = Memory.loadWord(headerWord) | LIVE;
                    if ((header & PIN_COUNT_MASK) != 0) {
                        header |= IMMOVABLE;
                    }
                    Memory.storeWord(headerWord, header);
                }
            }
        }
    }

    /** Links a slot holding a reference into its object's chain, unless the object cannot move. */
    static void thread(int slot) {
        int object = Memory.loadWord(slot);
        if (object == 0) {
            return;
        }
        int headerWord = object + ObjectLayout.HEADER_WORD;
        int header = Memory.loadWord(headerWord);
        if ((header & IMMOVABLE) != 0) {
            return;
        }
        Memory.storeWord(slot, header);
        Memory.storeWord(headerWord, slot);
    }

    /**
     * An object native code may point at stays where it is in this run: the
     * references threaded to it so far get its address back, and it becomes
     * immovable until the run ends.
     */
    static void holdInPlace(int object) {
        if (object == 0 || (Memory.loadWord(object + ObjectLayout.HEADER_WORD) & IMMOVABLE) != 0) {
            return;
        }
        Memory.storeWord(object + ObjectLayout.HEADER_WORD, resolve(object, object) | IMMOVABLE);
        heldObjects++;
    }

    /** Writes the address into every slot of the object's chain; answers the real header, left in place. */
    private static int resolve(int object, int address) {
        int headerWord = object + ObjectLayout.HEADER_WORD;
        int link = Memory.loadWord(headerWord);
        while ((link & MARK_BITS) == 0) {
            int older = Memory.loadWord(link);
            Memory.storeWord(link, address);
            link = older;
        }
        Memory.storeWord(headerWord, link);
        return link;
    }

    /**
     * The finalization list is linked through int fields that no reference
     * map lists: the head (copied into the state block's root cell) and
     * every link are threaded here.
     */
    private static void threadFinalizationLinks(int headCell) {
        Memory.storeWord(headCell, Heap.finalizationHead);
        int link = headCell;
        while (true) {
            int object = Memory.loadWord(link);
            if (object == 0) {
                return;
            }
            int next = object + Heap.linkOffset(Memory.loadWord(Memory.loadWord(object) + ObjectLayout.TB_CLASS));
            thread(link);
            link = next;
        }
    }

    private static void threadReferenceStatics() {
        int header = Heap.imageHeader();
        int end = Memory.loadWord(header + MarkSweepCollector.HEADER_REFERENCE_STATICS_END);
        for (int slot = Memory.loadWord(header + MarkSweepCollector.HEADER_REFERENCE_STATICS); slot < end; slot += 4) {
            thread(slot);
        }
    }

    /** The references a block holds: its lock word when it names an object, its elements or its mapped fields. */
    private static void threadReferences(int block, int typeBlock) {
        int lock = Memory.loadWord(block + ObjectLayout.LOCK_WORD);
        if (lock != 0 && (lock & MARK_BITS) == 0) {
            thread(block + ObjectLayout.LOCK_WORD);
        }
        int sizeWord = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE);
        if (sizeWord < 0) {
            if ((sizeWord & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0) {
                int end = block + ObjectLayout.ARRAY_ELEMENTS + 4 * Memory.loadWord(block + ObjectLayout.ARRAY_LENGTH);
                for (int slot = block + ObjectLayout.ARRAY_ELEMENTS; slot < end; slot += 4) {
                    thread(slot);
                }
            }
            return;
        }
        for (int cursor = typeBlock; ; cursor -= 2) {
            int offset = Memory.loadShort(cursor + ObjectLayout.TB_REFERENCE_MAP);
            if (offset <= 0) {
                return;
            }
            thread(block + offset);
        }
    }

    // --- the two passes ---------------------------------------------------------------

    /**
     * One walk over every chunk in list order. Both passes take the same
     * decisions; the second also moves the blocks and builds the free list.
     */
    private static void walk(boolean moving) {
        clearGaps();
        if (moving) {
            Heap.freeHead = Heap.sentinel;
            freeTail = 0;
            liveBytes = 0;
        }
        for (int chunk = HeapChunkList.chunks; chunk != 0; chunk = HeapChunk.next(chunk)) {
            int end = HeapChunk.end(chunk);
            to = HeapChunk.start(chunk);
            for (int block = HeapChunk.start(chunk); block < end; ) {
                int size = HeapBlocks.blockSize(block);
                if (!HeapBlocks.isFree(block)) {
                    visitBlock(block, size, moving);
                }
                block += size;
            }
            if (to < end) {
                addGap(end - to, to, moving);
            }
        }
        if (moving) {
            for (int i = 0; i < GAPS; i++) {
                int entry = 3 * i;
                makeFree(table[entry + GAP_START], table[entry + GAP_SIZE], table[entry + GAP_SEQUENCE]);
            }
            Heap.freeListRebuilt(liveBytes);
        }
        clearGaps();
    }

    private static void visitBlock(int block, int size, boolean moving) {
        int typeBlock = Memory.loadWord(block);
        int headerWord = block + ObjectLayout.HEADER_WORD;
        int header = Memory.loadWord(headerWord);
        if ((header & MARK_BITS) == MARK_BITS) {
            if (to < block) {
                addGap(block - to, to, moving);
            }
            to = block + size;
            if (moving) {
                Memory.storeWord(headerWord, header & ~MARK_BITS);
            }
        } else {
            int address = newAddress(size);
            int real = resolve(block, address);
            if (moving) {
                Memory.storeWord(headerWord, real & ~MARK_BITS);
                if (address != block) {
                    copyDown(block, address, size);
                    movedObjects++;
                }
            }
        }
        if (moving) {
            liveBytes += size;
        } else {
            threadReferences(block, typeBlock);
        }
    }

    /** Forward word copy: the destination is below the source or in space the walk has passed. */
    private static void copyDown(int from, int dest, int size) {
        for (int i = 0; i < size; i += 4) {
            Memory.storeWord(dest + i, Memory.loadWord(from + i));
        }
    }

    /**
     * A block smaller than the largest gap goes to the start of the smallest
     * gap that holds it; any other slides to the compaction pointer.
     */
    private static int newAddress(int size) {
        if (size < largestGap) {
            int best = -1;
            for (int entry = 0; entry < 3 * GAPS; entry += 3) {
                int gap = table[entry + GAP_SIZE];
                if (gap >= size && (best < 0 || gap < table[best + GAP_SIZE])) {
                    best = entry;
                }
            }
            int address = table[best + GAP_START];
            table[best + GAP_SIZE] -= size;
            table[best + GAP_START] = address + size;
            largestGap = 0;
            for (int entry = 0; entry < 3 * GAPS; entry += 3) {
                if (table[entry + GAP_SIZE] > largestGap) {
                    largestGap = table[entry + GAP_SIZE];
                }
            }
            return address;
        }
        int address = to;
        to += size;
        return address;
    }

    /**
     * A gap takes the place of the smallest entry when it is larger;
     * otherwise it is not kept. In pass 2 a gap that leaves the table or is
     * not kept becomes a free block.
     */
    private static void addGap(int size, int start, boolean moving) {
        int smallest = 0;
        for (int entry = 3; entry < 3 * GAPS; entry += 3) {
            if (table[entry + GAP_SIZE] < table[smallest + GAP_SIZE]) {
                smallest = entry;
            }
        }
        sequence++;
        if (table[smallest + GAP_SIZE] < size) {
            if (moving) {
                makeFree(table[smallest + GAP_START], table[smallest + GAP_SIZE], table[smallest + GAP_SEQUENCE]);
            }
            table[smallest + GAP_SIZE] = size;
            table[smallest + GAP_START] = start;
            table[smallest + GAP_SEQUENCE] = sequence;
            if (size > largestGap) {
                largestGap = size;
            }
        } else if (moving) {
            makeFree(start, size, sequence);
        }
    }

    private static void clearGaps() {
        for (int entry = 0; entry < 3 * GAPS; entry++) {
            table[entry] = 0;
        }
        largestGap = 0;
        sequence = 0;
    }

    /**
     * A free block carrying its sequence number in the header word, linked
     * before the first block whose number is not below its own: the list
     * follows the order in which the gaps were found.
     */
    private static void makeFree(int block, int size, int number) {
        if (size < HeapBlocks.GRANULE) {
            return;
        }
        int link = 0;
        int next = Heap.freeHead;
        if (freeTail != 0 && sequenceOf(freeTail) < number) {
            link = freeTail;
            next = Heap.sentinel;
        } else {
            while (!HeapBlocks.isSentinel(next) && sequenceOf(next) < number) {
                link = next;
                next = HeapBlocks.next(next);
            }
        }
        HeapBlocks.makeFree(block, size, next);
        Memory.storeWord(block + ObjectLayout.HEADER_WORD, number);
        if (link == 0) {
            Heap.freeHead = block;
        } else {
            HeapBlocks.setNext(link, block);
        }
        if (HeapBlocks.isSentinel(next)) {
            freeTail = block;
        }
    }

    private static int sequenceOf(int freeBlock) {
        return Memory.loadWord(freeBlock + ObjectLayout.HEADER_WORD);
    }

    /** Free blocks carry header word 0 outside a run. */
    private static void clearFreeHeaders() {
        for (int block = Heap.freeHead; !HeapBlocks.isSentinel(block); block = HeapBlocks.next(block)) {
            Memory.storeWord(block + ObjectLayout.HEADER_WORD, 0);
        }
    }

    private Compactor() {
    }
}
