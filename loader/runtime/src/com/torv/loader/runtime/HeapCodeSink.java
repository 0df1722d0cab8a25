package com.torv.loader.runtime;

import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.RuntimeEntries;
import com.torv.loader.compiler.TrapEntries;
import com.torv.loader.link.Linker;
import com.torv.loader.load.ClassLoader;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.objects.InternTable;
import com.torv.vm.stacks.CodeDomain;
import com.torv.vm.threads.SchedulerPort;

/**
 * The runtime's code sink, installed at boot: classes loaded at run time
 * get their code where it runs at once, in pinned heap blocks.
 *
 * <pre>
 * code block   a pinned byte[max(request, 16000)]; code, handler tables,
 *              type blocks and safepoint maps are placed from its first
 *              element on, each 4-byte aligned; finished, it is shrunk in
 *              place to what was used, made executable and chained on the
 *              class of its last owner (Class.codeBlocks: the block, or an
 *              Object[2] of the block and the chain before it)
 * statics      primitive: a pinned byte[size] in Class.statics;
 *              references: a pinned Object[count + 1] in Class.statics,
 *              element 0 holding the primitive block, elements 1.. the
 *              fields, which the collector scans as array elements
 * class record a pinned instance of java.lang.Class, traced like any object
 * </pre>
 *
 * Each safepoint-map table is registered with the code map under the
 * current code domain as soon as it is written. Registered tables are never
 * removed, so the sink also keeps every finished block for the life of the
 * VM: heap that was code is never reused for other code whose maps would
 * then overlap the old ones.
 *
 * Addresses held in this sink's fields point into pinned blocks, which no
 * collection moves.
 */
public final class HeapCodeSink extends CodeSink implements Linker.InterfaceArrays {
    /** Blocks are taken at least this large and shrunk once finished. */
    static final int BLOCK_SIZE = 16000;

    private static final HeapCodeSink INSTANCE = new HeapCodeSink();

    static {
        CodeSink.setCurrent(INSTANCE);
        ClassLoader.setInterfaceArrays(INSTANCE);
        ClassLoader.setRuntimeReset(new Runnable() {
            public void run() {
                // The next suite's strings start a table of their own.
                InternTable.renewRuntimeTable();
            }
        });
        CodeSpaceRelease.install();
        int header = SchedulerPort.imageHeader();
        // Loaded code keeps the register conventions the image was compiled with.
        ClassLoader.setCompilerOption(Memory.loadWord(header + 4 * ImageHeaderWords.COMPILER_OPTIONS));
        takeRuntimeEntries(Memory.loadWord(header + 4 * ImageHeaderWords.RUNTIME_ENTRIES));
    }

    /**
     * The compiler learns where the entries its code calls are from the
     * image's table; an image without one leaves them unset, and compiling
     * then fails with the name of the first entry it needs.
     */
    private static void takeRuntimeEntries(int table) {
        int count = RuntimeEntries.count();
        if (table == 0 || Memory.loadWord(table + ObjectLayout.ARRAY_LENGTH) != count + 2) {
            return;
        }
        int at = table + ObjectLayout.ARRAY_ELEMENTS;
        for (int i = 0; i < count; i++) {
            RuntimeEntries.define(RuntimeEntries.name(i), Memory.loadWord(at + 4 * i));
        }
        TrapEntries.set(Memory.loadWord(at + 4 * count), Memory.loadWord(at + 4 * count + 4));
    }

    /** Every finished block, in the order finished. */
    private Object[] finished = new Object[16];
    private int finishedCount;

    private HeapCodeSink() {
    }

    /** The sink the runtime installed at boot. */
    public static HeapCodeSink instance() {
        return INSTANCE;
    }

    /** Code lives in pinned heap blocks at its final address and is written there as it is. */
    public boolean accessesCodeInPlace() {
        return true;
    }

    public int allocCode(Object newOwner, int size, int minimumSize) {
        return place(newOwner, size, false);
    }

    public int allocData(Object newOwner, int size) {
        return place(newOwner, size, true);
    }

    /** Room for size bytes in the current block, in a new one when it has too little. */
    private int place(Object newOwner, int size, boolean data) {
        if (size < 0) {
            throw new IllegalArgumentException("negative block size");
        }
        if (block == null || blockEnd - writePointer < size) {
            // A map never spans two blocks: the pending one goes into this block first, when it fits.
            finishMaps();
            if (block == null || blockEnd - writePointer < size) {
                finishBlock();
                newBlock(size);
            }
        }
        if (newOwner != null) {
            owner = newOwner;
        }
        int start = writePointer;
        if (data) {
            writePointer = start + ((size + 3) & ~3);
        }
        return start;
    }

    private void newBlock(int size) {
        int length = Math.max(size, BLOCK_SIZE);
        Heap.pinNextAllocation();
        byte[] fresh = new byte[length];
        block = fresh;
        writePointer = Memory.addressOf(fresh) + ObjectLayout.ARRAY_ELEMENTS;
        blockEnd = writePointer + length;
    }

    public void finish() {
        finishMaps();
        finishBlock();
    }

    /** Shrinks the current block to its used length, makes it executable and chains it on its class. */
    private void finishBlock() {
        byte[] done = block;
        if (done == null) {
            return;
        }
        int start = Memory.addressOf(done) + ObjectLayout.ARRAY_ELEMENTS;
        int used = writePointer - start;
        if (Heap.shrinkArray(done, used) != done || Memory.addressOf(done) + ObjectLayout.ARRAY_ELEMENTS != start) {
            throw new Error("code block moved while it was shrunk");
        }
        if (used > 0) {
            CodeDomain.syncCodeCache(start, used);
        }
        keep(done);
        attach(done, ownerClass(owner));
        block = null;
        owner = null;
        writePointer = 0;
        blockEnd = 0;
    }

    private void keep(Object done) {
        if (finishedCount == finished.length) {
            Object[] bigger = new Object[2 * finished.length];
            System.arraycopy(finished, 0, bigger, 0, finishedCount);
            finished = bigger;
        }
        finished[finishedCount++] = done;
    }

    /** The class a block owner belongs to: a method's class, or the class itself; 0 for none. */
    private static int ownerClass(Object blockOwner) {
        if (blockOwner instanceof MethodInfo) {
            return ((MethodInfo) blockOwner).cls;
        }
        if (blockOwner instanceof Class) {
            return Memory.addressOf(blockOwner);
        }
        return 0;
    }

    /**
     * Chains a block on its class. Only a prepared class in a good state has
     * its code-block word free; a failed class keeps its load error there
     * (its blocks stay alive through this sink).
     */
    private static void attach(byte[] done, int cls) {
        if (cls == 0 || Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) < 0
                || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_PREPARED) == 0) {
            return;
        }
        Object previous = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CODE_BLOCKS));
        Object chain = done;
        if (previous != null) {
            Object[] link = new Object[2];
            link[0] = done;
            link[1] = previous;
            chain = link;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_CODE_BLOCKS, Memory.addressOf(chain));
    }

    protected void mapBuilt(int table) {
        CodeDomain.registerMap(table);
    }

    public int allocPrimitiveStatics(int cls, int size) {
        Heap.pinNextAllocation();
        byte[] statics = new byte[size];
        Memory.storeWord(cls + ObjectLayout.CLASS_STATICS, Memory.addressOf(statics));
        return Memory.addressOf(statics) + ObjectLayout.ARRAY_ELEMENTS;
    }

    public int allocReferenceStatics(int cls, int count) {
        Heap.pinNextAllocation();
        Object[] statics = new Object[count + 1];
        statics[0] = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_STATICS));
        Memory.storeWord(cls + ObjectLayout.CLASS_STATICS, Memory.addressOf(statics));
        return Memory.addressOf(statics) + ObjectLayout.ARRAY_ELEMENTS + 4;
    }

    /** A pinned java.lang.Class object, zeroed; the registry gives it its name and number. */
    public int allocClassRecord() {
        int classClass = ClassRegistry.findClass("java.lang.Class", true);
        Heap.pinNextAllocation();
        return Memory.addressOf(Heap.allocObject(classClass));
    }

    /** The interfaces of a class being prepared: a pinned Class[], whose address the linker keeps. */
    public int newInterfaceArray(int length) {
        Heap.pinNextAllocation();
        return Memory.addressOf(new Class[length]);
    }
}
