package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.natives.RuntimeSupport;

/**
 * The Java heap: chunks of memory from the port layer, one address-ordered
 * free list of 32-byte granular blocks (see {@link HeapBlocks}) with the
 * current run of the allocator off it (see {@link #runTop}), object and
 * array creation for compiled code, escalation to the collector and the
 * compactor when memory runs short, pinned allocation and the finalization
 * list. The chunks are listed in {@link HeapChunkList}; {@link HeapChunks}
 * adds them, designates them for pinned allocation and gives them back.
 *
 * Runs on the VM thread only, between preemption points; nothing here takes a
 * lock. Raw addresses held below are valid until the next allocation or
 * collection; values that must survive one are kept as Object references.
 * Class records are immovable (image objects or pinned), so they travel as
 * ints.
 *
 * Compiled code calls {@link #allocObject}, {@link #allocArray} and
 * {@link #allocMultiArray} with their arguments in r0-r2 in parameter order.
 */
public final class Heap implements Uninterruptible {
    static final int PIN_OFF = 0;
    static final int PIN_NEXT = 1;
    static final int PIN_PERSISTENT = -1;
    /** Threshold value meaning "no successful ordinary request to continue from". */
    static final int UNKNOWN = 0x7FFFFFFF;
    /** Arrays of this many bytes or more (before the header) are refused outright. */
    static final int ARRAY_BYTE_LIMIT = 0x7FFF0000;
    /** The sentinel block is image header words 32-35. */
    static final int SENTINEL_OFFSET = 4 * ImageHeaderWords.FREE_LIST_END;

    private static final int PIN_COUNT_ONE = 0x10;
    private static final int PIN_COUNT_MASK = 0xF0;
    private static final int MARK_BITS = 3;
    private static final int MARK_IMMOVABLE_BIT = 2;
    /** Blocks up to this size are zeroed word by word; the call to the block clear costs more for them. */
    private static final int CLEAR_IN_LINE = 64;
    /** A run is zeroed this many bytes ahead of its requests (a memory clear is cheaper by the kilobyte). */
    private static final int RUN_CLEAR_AHEAD = 1024;
    private static final int CANNOT_INSTANTIATE = ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT;

    // Heap globals. Blocks are addresses; the collector and the compactor
    // reach them directly (the chunks are in HeapChunkList).
    static int freeHead;
    static int sentinel;
    /** The free block whose link the last ordinary search stopped at; 0 = the list head. */
    static int rover;
    static int threshold;
    /**
     * The current run: the rest of the block the last ordinary search took
     * its request from, taken off the free list whole, so that the next
     * requests of at least the threshold are carved from its low end by a
     * bump of runTop, exactly where the search would have put them. Bytes
     * below runEnd are zero; runEnd is at most runLimit, the block's end.
     * runLink is the link cell the block was on (0 = the list head); every
     * change to the free list and every walk of a chunk closes the run
     * first (closeRun), which puts the rest back there as a free block, so
     * the list is as the search left it. No run: runTop, runEnd and
     * runLimit are equal.
     * threshold, runTop and runEnd stay declared together in that order:
     * compiled code's new loads the three words with one instruction.
     */
    static int runTop;
    static int runEnd;
    static int runLimit;
    static int runLink;
    static int pinMode;
    /** Bytes in use, the whole open run included. */
    static int used;
    static int total;
    static int lastFailedSize;
    /** Newest finalizable object; a weak link, so an address and no root. */
    static int finalizationHead;
    static boolean chunkAdded;
    static HeapService collector;
    static HeapService compactor;
    public static OutOfMemoryError outOfMemory;
    /** Set while the preallocated error is made: its stack trace stays empty. */
    private static boolean preallocating;

    /**
     * Starts the heap before any Java object exists: an empty chunk list and
     * free list, the initial chunk from the port layer, designated for pinned
     * allocation, and the preallocated OutOfMemoryError. False when the port
     * layer handed over no usable memory.
     */
    public static boolean start(int imageHeader) {
        HeapChunkList.clear();
        sentinel = imageHeader + SENTINEL_OFFSET;
        freeHead = sentinel;
        rover = 0;
        threshold = UNKNOWN;
        runTop = 0;
        runEnd = 0;
        runLimit = 0;
        runLink = 0;
        pinMode = PIN_OFF;
        used = 0;
        total = 0;
        lastFailedSize = 0;
        finalizationHead = 0;
        chunkAdded = false;
        collector = null;
        compactor = null;
        outOfMemory = null;
        if (!HeapChunks.growHeap(0)) {
            return false;
        }
        HeapChunks.makePinnable(0);
        preallocating = true;
        outOfMemory = new OutOfMemoryError();
        preallocating = false;
        return true;
    }

    /** The image header, whose words 32-35 are the free list's sentinel. */
    static int imageHeader() {
        return sentinel - SENTINEL_OFFSET;
    }

    // --- the free-list search -------------------------------------------------

    /**
     * Takes a block of at least size bytes (size at least 1), or answers 0.
     * The block is zeroed except word 0, which the caller sets.
     *
     * First fit in address order, at the low end of the block: a request
     * of at least the threshold continues in the current run when it fits
     * there (every block before the run is smaller than the threshold), any
     * other closes the run and searches the list. Written for the ordinary
     * request: the size is rounded in place and the locals are few enough
     * to live in registers (the compiler inlines no calls, so the helpers
     * of HeapBlocks are written out); a pinned request leaves for
     * allocatePinned. allocObject and allocArray carry the run's bump in
     * line and come here when it does not apply.
     */
    static int allocate(int size) {
        if (size > HeapBlocks.MAX_BLOCK) {
            closeRun();
            return searchFailed(HeapBlocks.MAX_BLOCK);
        }
        // HeapBlocks.round.
        size = (size + (HeapBlocks.GRANULE - 1)) & -HeapBlocks.GRANULE;
        int block = runTop;
        if (size >= threshold && size <= runLimit - block) {
            int top = block + size;
            if (top - runEnd > 0) {
                clearRunTo(top);
            }
            runTop = top;
            return block;
        }
        closeRun();
        // Every block before the rover is smaller than the threshold. If
        // statements rather than conditional expressions, and block is also
        // the block taken: each value goes straight into its local's
        // register, with no moves where the paths meet.
        int link = 0;
        if (size >= threshold) {
            link = rover;
        }
        if (link == 0) {
            block = freeHead;
        } else {
            block = Memory.loadWord(link + HeapBlocks.FREE_NEXT);
        }
        if (pinMode != PIN_OFF) {
            return allocatePinned(link, block, size);
        }
        // The walk reads the words itself; the sentinel's size, 0x7FFFFFFF,
        // is at least any size, so it ends the walk too, and is the one size
        // for which size + 1 is not positive (HeapBlocks.isSentinel).
        int free = Memory.loadWord(block + HeapBlocks.FREE_SIZE);
        while (free < size) {
            link = block;
            block = Memory.loadWord(block + HeapBlocks.FREE_NEXT);
            free = Memory.loadWord(block + HeapBlocks.FREE_SIZE);
        }
        if (free + 1 <= 0) {
            return searchFailed(size);
        }
        threshold = size;
        rover = link;
        // The block leaves the list whole (the link update); the request
        // takes its low end and the rest becomes the run.
        int next = Memory.loadWord(block + HeapBlocks.FREE_NEXT);
        if (link == 0) {
            freeHead = next;
        } else {
            Memory.storeWord(link + HeapBlocks.FREE_NEXT, next);
        }
        used += free;
        if (free != size) {
            runLink = link;
            int top = block + size;
            runTop = top;
            runLimit = block + free;
            free -= size;
            if (free > RUN_CLEAR_AHEAD) {
                free = RUN_CLEAR_AHEAD;
            }
            runEnd = top + free;
            // The request and the run's first stretch, word 0 too: whole
            // granules clear fastest.
            RuntimeSupport.clearMemory(block, size + free);
            return block;
        }
        // Zeroed except word 0. The usual sizes, one or two granules, take
        // straight stores (a loop costs several instructions a word); larger
        // blocks (arrays, buffers) go to the block clear, a granule an
        // instruction.
        if (size > CLEAR_IN_LINE) {
            RuntimeSupport.clearMemory(block, size);
        } else {
            int zero = 0;
            Memory.storeWord(block + 4, zero);
            Memory.storeWord(block + 8, zero);
            Memory.storeWord(block + 12, zero);
            Memory.storeWord(block + 16, zero);
            Memory.storeWord(block + 20, zero);
            Memory.storeWord(block + 24, zero);
            Memory.storeWord(block + 28, zero);
            if (size > HeapBlocks.GRANULE) {
                Memory.storeWord(block + 32, zero);
                Memory.storeWord(block + 36, zero);
                Memory.storeWord(block + 40, zero);
                Memory.storeWord(block + 44, zero);
                Memory.storeWord(block + 48, zero);
                Memory.storeWord(block + 52, zero);
                Memory.storeWord(block + 56, zero);
                Memory.storeWord(block + 60, zero);
            }
        }
        return block;
    }

    /** Zeroes the run from runEnd to top (within the run) and a stretch beyond it. */
    private static void clearRunTo(int top) {
        int end = runLimit;
        if (end - top > RUN_CLEAR_AHEAD) {
            end = top + RUN_CLEAR_AHEAD;
        }
        RuntimeSupport.clearMemory(runEnd, end - runEnd);
        runEnd = end;
    }

    /**
     * Puts the rest of the current run back on the free list as a free
     * block, where its block was taken from, and ends the run. The free
     * list and the chunks' walks are then as if every request had been
     * split off a listed block. Called before anything reads or changes
     * the free list or walks a chunk, and when pinned allocation starts.
     */
    static void closeRun() {
        int top = runTop;
        int rest = runLimit - top;
        if (rest != 0) {
            int link = runLink;
            int next;
            if (link == 0) {
                next = freeHead;
                freeHead = top;
            } else {
                next = HeapBlocks.next(link);
                HeapBlocks.setNext(link, top);
            }
            HeapBlocks.makeFree(top, rest, next);
            used -= rest;
        }
        runTop = 0;
        runEnd = 0;
        runLimit = 0;
    }

    /**
     * allocate for a pinned request of n bytes (rounded), the search
     * starting after link at block as an ordinary one would: the block
     * zeroed except word 0, and for PIN_NEXT its pin count set to one and
     * the mode back to off; 0 when no block fits.
     */
    private static int allocatePinned(int link, int block, int n) {
        block = takePinned(link, block, n);
        if (block == 0) {
            return 0;
        }
        used += n;
        RuntimeSupport.clearMemory(block, n);
        if (pinMode == PIN_NEXT) {
            pinMode = PIN_OFF;
            Memory.storeWord(block + ObjectLayout.HEADER_WORD, PIN_COUNT_ONE);
        }
        return block;
    }

    /** A pinned request: the block of the last candidate in address order, placed at its high end; 0 when none fits. */
    private static int takePinned(int link, int block, int n) {
        int bestLink = 0;
        int best = 0;
        for (; !HeapBlocks.isSentinel(block); block = HeapBlocks.next(block)) {
            if (isPinnedCandidate(block, n)) {
                bestLink = link;
                best = block;
            }
            link = block;
        }
        threshold = UNKNOWN;
        if (best == 0) {
            return searchFailed(n);
        }
        return takeHighEnd(bestLink, best, n);
    }

    private static int searchFailed(int n) {
        threshold = UNKNOWN;
        lastFailedSize = n;
        return 0;
    }

    /** A pinned request may use a block of a pinned chunk that ends at the chunk's end or against a pinned object. */
    private static boolean isPinnedCandidate(int block, int n) {
        int size = HeapBlocks.freeSize(block);
        if (size < n) {
            return false;
        }
        int chunk = HeapChunkList.containing(block);
        if (chunk == 0 || !HeapChunk.isPinned(chunk)) {
            return false;
        }
        int after = block + size;
        return after == HeapChunk.end(chunk)
                || (Memory.loadWord(after + ObjectLayout.HEADER_WORD) & PIN_COUNT_MASK) != 0;
    }

    /** Pinned placement: the high end, so pinned objects pack toward the chunk's end. */
    private static int takeHighEnd(int link, int block, int n) {
        int size = HeapBlocks.freeSize(block);
        if (size == n) {
            setLink(link, HeapBlocks.next(block));
            rover = link;
            return block;
        }
        HeapBlocks.setFreeSize(block, size - n);
        return block + size - n;
    }

    /** Sets a link cell: the list head for 0, else the free block's next word. */
    static void setLink(int link, int block) {
        if (link == 0) {
            freeHead = block;
        } else {
            HeapBlocks.setNext(link, block);
        }
    }

    /**
     * Escalation for the last failed request: collect, compact, designate
     * another pinned chunk, grow; each step runs with pinned allocation off
     * and is followed by a retry. Answers the block, or 0 with the pin mode
     * off (the caller throws the preallocated error).
     */
    static int allocSlowPath() {
        closeRun();
        borrowStackReserve();
        int mode = pinMode;
        int failed = lastFailedSize;
        int block = 0;
        int state = 0;
        while (block == 0 && state != 4) {
            pinMode = PIN_OFF;
            if (state == 0) {
                state = 1;
                if (collector != null) {
                    collect();
                    block = retry(mode, failed);
                }
            } else if (state == 1) {
                state = mode != PIN_OFF ? 2 : 3;
                if (compactor != null && failed < total - used) {
                    compact();
                    block = retry(mode, failed);
                }
            } else if (state == 2) {
                state = 3;
                if (HeapChunks.makePinnable(failed)) {
                    block = retry(mode, failed);
                }
            } else {
                state = 4;
                if (HeapChunks.growHeap(failed) && (mode == PIN_OFF || HeapChunks.makePinnable(failed))) {
                    block = retry(mode, failed);
                }
            }
        }
        if (block == 0) {
            pinMode = PIN_OFF;
        }
        returnStackReserve();
        return block;
    }

    private static int retry(int mode, int failed) {
        closeRun();
        pinMode = mode;
        if (failed >= total - used) {
            return 0;
        }
        return allocate(failed);
    }

    /** The slow path after allocate failed; the preallocated error when it fails too. */
    private static int slowPathOrThrow() {
        int block = allocSlowPath();
        if (block == 0) {
            throw outOfMemory;
        }
        return block;
    }

    /** allocate, then the slow path; 0 when both fail. */
    static int allocateOrZero(int size) {
        int block = allocate(size);
        return block != 0 ? block : allocSlowPath();
    }

    // --- objects and arrays ---------------------------------------------------

    /**
     * new: an instance of a class (r0 = its class record). The usual
     * instance is carved from the current run in line (allocate's first
     * case, written out): the run is zeroed, so only word 0 is stored.
     * Everything else is allocObjectOutOfRun's, which keeps this frame
     * small; the refusals are thrown and a Throwable's trace is filled
     * here, so that both start at this frame's caller.
     */
    public static Object allocObject(int cls) {
        // The usual instance, of a class that can be instantiated, neither
        // finalizable nor a throwable: one flag test. Its size needs no test
        // of its own: a class's size is the header's or more, or negative
        // for a class that is not usable, which rounds below any threshold
        // (a granule at least).
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS)
                & (CANNOT_INSTANTIATE | ObjectLayout.CLASS_FINALIZABLE | ObjectLayout.CLASS_THROWABLE)) == 0) {
            int size = (Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) + (HeapBlocks.GRANULE - 1)) & -HeapBlocks.GRANULE;
            int block = runTop;
            if (size >= threshold && size <= runEnd - block) {
                runTop = block + size;
                Memory.storeWord(block, Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
                return Memory.objectAt(block);
            }
        }
        Object object = allocObjectOutOfRun(cls);
        int flags = Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS);
        if (object == null) {
            pinMode = PIN_OFF;
            if ((flags & CANNOT_INSTANTIATE) != 0) {
                throw new Error();
            }
            // A loaded class that is not usable carries a negative size.
            throw new NoClassDefFoundError();
        }
        if ((flags & ObjectLayout.CLASS_THROWABLE) != 0 && !preallocating) {
            fillStackTrace(object);
        }
        return object;
    }

    /**
     * allocObject when the current run cannot take the instance: the
     * search, the slow path, the finalizable classes; null for a class that
     * cannot be instantiated or is not usable.
     */
    private static Object allocObjectOutOfRun(int cls) {
        int flags = Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS);
        int size = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        if ((flags & CANNOT_INSTANTIATE) != 0 || size < ObjectLayout.HEADER_SIZE) {
            return null;
        }
        int block = allocate(size);
        if (block == 0) {
            block = slowPathOrThrow();
        }
        if ((flags & ObjectLayout.CLASS_FINALIZABLE) == 0) {
            Memory.storeWord(block, Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        } else {
            initObject(block, cls, flags);
        }
        return Memory.objectAt(block);
    }

    /** newarray and anewarray: r0 = length, r1 = the array class. */
    public static Object allocArray(int length, int cls) {
        if (length < 0) {
            pinMode = PIN_OFF;
            throw new NegativeArraySizeException();
        }
        int typeBlock = Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
        // HeapBlocks.elementShift, written out (no call on this path).
        int shift = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & 0xFF;
        if (length >= ARRAY_BYTE_LIMIT >> shift) {
            pinMode = PIN_OFF;
            throw new OutOfMemoryError();
        }
        // The current run in line, as in allocObject.
        int size = (ObjectLayout.ARRAY_ELEMENTS + (length << shift) + (HeapBlocks.GRANULE - 1)) & -HeapBlocks.GRANULE;
        int block = runTop;
        if (size >= threshold && size <= runEnd - block) {
            runTop = block + size;
        } else {
            block = allocate(size);
            if (block == 0) {
                block = slowPathOrThrow();
            }
        }
        Memory.storeWord(block, typeBlock);
        Memory.storeWord(block + ObjectLayout.ARRAY_LENGTH, length);
        return Memory.objectAt(block);
    }

    /**
     * multianewarray, one outer dimension: r0 = count, r1 = the prototype
     * sub-array (built first, innermost dimension first), r2 = the array
     * class. Element 0 is the prototype, the others copies of its shape.
     */
    public static Object allocMultiArray(int count, Object prototype, int cls) {
        Object outer = allocArray(count, cls);
        for (int i = 1; i < count; i++) {
            Object element = allocArrayLike(prototype);
            setElement(outer, i, element);
        }
        if (count > 0) {
            setElement(outer, 0, prototype);
        }
        return outer;
    }

    /**
     * A new array of the same class and length; for an array of references
     * whose element 0 is set, every element is a fresh copy of element 0's
     * shape.
     */
    public static Object allocArrayLike(Object array) {
        int address = Memory.addressOf(array);
        int typeBlock = Memory.loadWord(address);
        int length = Memory.loadWord(address + ObjectLayout.ARRAY_LENGTH);
        Object first = null;
        if (length > 0 && (Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0) {
            first = Memory.objectAt(Memory.loadWord(address + ObjectLayout.ARRAY_ELEMENTS));
        }
        Object copy = allocArray(length, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        if (first != null) {
            for (int i = 0; i < length; i++) {
                Object element = allocArrayLike(first);
                setElement(copy, i, element);
            }
        }
        return copy;
    }

    private static void setElement(Object array, int index, Object element) {
        Memory.storeWord(Memory.addressOf(array) + ObjectLayout.ARRAY_ELEMENTS + 4 * index, Memory.addressOf(element));
    }

    /**
     * Shortens an array in place when the new length needs no more granules,
     * leaving the freed granules as a dead array of the same class for the
     * next collection; otherwise answers a fresh array of the new length
     * (contents not copied). Null and non-arrays come back unchanged.
     */
    public static Object shrinkArray(Object array, int length) {
        if (array == null) {
            return null;
        }
        int address = Memory.addressOf(array);
        int typeBlock = Memory.loadWord(address);
        if (!HeapBlocks.isArrayType(typeBlock)) {
            return array;
        }
        int shift = HeapBlocks.elementShift(typeBlock);
        int oldBytes = HeapBlocks.round(ObjectLayout.ARRAY_ELEMENTS + (Memory.loadWord(address + ObjectLayout.ARRAY_LENGTH) << shift));
        if (length < 0 || length >= ARRAY_BYTE_LIMIT >> shift
                || HeapBlocks.round(ObjectLayout.ARRAY_ELEMENTS + (length << shift)) > oldBytes) {
            return allocArray(length, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        }
        int newBytes = HeapBlocks.round(ObjectLayout.ARRAY_ELEMENTS + (length << shift));
        Memory.storeWord(address + ObjectLayout.ARRAY_LENGTH, length);
        int freed = oldBytes - newBytes;
        if (freed > 0) {
            int filler = address + newBytes;
            Memory.storeWord(filler, typeBlock);
            Memory.storeWord(filler + ObjectLayout.HEADER_WORD, 0);
            Memory.storeWord(filler + ObjectLayout.LOCK_WORD, 0);
            Memory.storeWord(filler + ObjectLayout.ARRAY_LENGTH, (freed - ObjectLayout.ARRAY_ELEMENTS) >> shift);
        }
        return array;
    }

    /** Word 0, and the finalization link of a finalizable class. */
    static void initObject(int block, int cls, int flags) {
        Memory.storeWord(block, Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        if ((flags & ObjectLayout.CLASS_FINALIZABLE) != 0) {
            Memory.storeWord(block + linkOffset(cls), finalizationHead);
            finalizationHead = block;
        }
    }

    // --- the finalization list ------------------------------------------------

    /** The hidden link is the last word of the topmost ancestor that is still finalizable. */
    static int linkOffset(int cls) {
        int top = cls;
        int parent = Memory.loadWord(top + ObjectLayout.CLASS_SUPERCLASS);
        while (parent != 0 && (Memory.loadWord(parent + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_FINALIZABLE) != 0) {
            top = parent;
            parent = Memory.loadWord(top + ObjectLayout.CLASS_SUPERCLASS);
        }
        return Memory.loadWord(top + ObjectLayout.CLASS_INSTANCE_SIZE) - 4;
    }

    /** The byte offset of the object's finalization link; -1 when its class is not finalizable. */
    public static int finalizationLink(Object object) {
        int cls = classOf(Memory.addressOf(object));
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_FINALIZABLE) == 0) {
            return -1;
        }
        return linkOffset(cls);
    }

    /** The next object on the finalization list after this one; null at the end or for a class that is not finalizable. */
    public static Object nextFinalized(Object object) {
        int offset = finalizationLink(object);
        if (offset < 0) {
            return null;
        }
        return Memory.objectAt(Memory.loadWord(Memory.addressOf(object) + offset));
    }

    // --- pinning --------------------------------------------------------------

    /** Persistent pinned placement on or off; answers whether it was on. */
    public static boolean setPinnedAllocation(boolean on) {
        closeRun();
        boolean was = pinMode == PIN_PERSISTENT;
        pinMode = on ? PIN_PERSISTENT : PIN_OFF;
        return was;
    }

    /** The next allocation is placed in a pinned chunk and carries pin count 1. */
    public static void pinNextAllocation() {
        closeRun();
        pinMode = PIN_NEXT;
    }

    /** Switches pinned allocation off (persistent mode too) and answers the mode to restore. */
    public static int suspendPinning() {
        int mode = pinMode;
        pinMode = PIN_OFF;
        return mode;
    }

    public static void restorePinning(int mode) {
        closeRun();
        pinMode = mode;
    }

    /** Raises an object's pin count; only objects in pinned chunks may be pinned. Pins are never released. */
    public static void pin(Object object) {
        if (object == null) {
            return;
        }
        int address = Memory.addressOf(object);
        int header = Memory.loadWord(address + ObjectLayout.HEADER_WORD);
        if ((header & MARK_BITS) == ObjectLayout.MARK_IMAGE) {
            return;
        }
        int chunk = HeapChunkList.containing(address);
        if (chunk == 0 || !HeapChunk.isPinned(chunk)) {
            throw new RuntimeException("Strict locking rule broken");
        }
        if ((header & PIN_COUNT_MASK) == PIN_COUNT_MASK) {
            throw new RuntimeException("Object lock count exceeded");
        }
        Memory.storeWord(address + ObjectLayout.HEADER_WORD, header + PIN_COUNT_ONE);
    }

    /** Pinned, or an image object: never moved. */
    public static boolean isImmovable(Object object) {
        if (object == null) {
            return false;
        }
        int header = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.HEADER_WORD);
        return (header & (PIN_COUNT_MASK | MARK_IMMOVABLE_BIT)) != 0;
    }

    public static boolean isImageObject(Object object) {
        if (object == null) {
            return false;
        }
        return (Memory.loadWord(Memory.addressOf(object) + ObjectLayout.HEADER_WORD) & MARK_BITS) == ObjectLayout.MARK_IMAGE;
    }

    // --- collector and compactor ------------------------------------------------

    /** Set by "-Xcompactgc": every collection is followed by a compaction (a test aid that moves objects often). */
    public static boolean compactEveryCollection;

    /** Runs the registered collector, if any (and the compactor after it, under "-Xcompactgc"). */
    public static void collect() {
        collectOnly();
        if (compactEveryCollection && collector != null) {
            compact();
        }
    }

    /** For the paths that compact next anyway. */
    static void collectOnly() {
        closeRun();
        if (collector != null) {
            collector.perform();
        }
    }

    /** Runs the registered compactor, if any. */
    static void compact() {
        closeRun();
        if (compactor != null) {
            compactor.perform();
        }
    }

    /** Collects and compacts unless more than percent of the heap is free (100 or more: always). */
    public static void collectIfFreeBelow(int percent) {
        if (percent < 100 && total > 0 && (long) freeMemory() * 100 / total > percent) {
            return;
        }
        collectOnly();
        compact();
    }

    /** A second collector is accepted only when it is an instance of the registered one's class. */
    public static void registerCollector(HeapService service) {
        checkRegistration(service, collector, "Collector already registered");
        collector = service;
    }

    /** A second compactor is accepted only when it is an instance of the registered one's class. */
    public static void registerCompactor(HeapService service) {
        checkRegistration(service, compactor, "Compactor already registered");
        compactor = service;
    }

    private static void checkRegistration(HeapService service, HeapService registered, String refusal) {
        if (service == null) {
            throw new NullPointerException();
        }
        if (registered != null && !isInstanceOfClassOf(service, registered)) {
            throw new RuntimeException(refusal);
        }
    }

    /** Whether candidate's class is model's class or a subclass of it. */
    private static boolean isInstanceOfClassOf(Object candidate, Object model) {
        int target = classOf(Memory.addressOf(model));
        for (int cls = classOf(Memory.addressOf(candidate)); cls != 0; cls = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS)) {
            if (cls == target) {
                return true;
            }
        }
        return false;
    }

    private static int classOf(int object) {
        return Memory.loadWord(Memory.loadWord(object + ObjectLayout.TYPE_BLOCK) + ObjectLayout.TB_CLASS);
    }

    /** The open run's rest is free. */
    public static int freeMemory() {
        return total - used + (runLimit - runTop);
    }

    public static int totalMemory() {
        return total;
    }

    // --- free-list rebuild (the sweep builds it in FreeListBuilder) --------------

    /** The free list was rebuilt (the compactor builds its own): bytes in use, and the next search starts at the head. */
    static void freeListRebuilt(int inUse) {
        used = inUse;
        rover = 0;
        threshold = UNKNOWN;
    }

    // --- hooks into the rest of the runtime ------------------------------------------

    /** The slow path and the collector run on the stack reserve. */
    static void borrowStackReserve() {
        CoreServices.borrowStackReserve();
    }

    static void returnStackReserve() {
        CoreServices.returnStackReserve();
    }

    /** The trace of a new Throwable starts at the allocation's call site, in the caller of allocObject. */
    private static void fillStackTrace(Object throwable) {
        CoreServices.fillStackTrace(throwable);
    }

    private Heap() {
    }
}
