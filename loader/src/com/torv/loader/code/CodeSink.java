package com.torv.loader.code;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.ClassSpace;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;

/**
 * The placer of everything the loader and the compiler produce: code and data
 * blocks, static fields, safepoint maps and every word that holds an address.
 * Subclasses place into pinned heap blocks (the running VM's sink, which the
 * runtime installs), memory pages, a compiled image, or (in the image
 * builder) the prebuilt image; the loader and the compiler never know which.
 *
 * The overridable operations below are declared in the order of their
 * virtual slots, defineSymbol to registerClass; the current sink and symbol
 * numbers are static or final and take no slot, and lookupClass follows
 * the operations.
 *
 * Everything that places bytes belongs to a subclass; what is left here
 * works over plain memory. Statics and symbols raise an Error in a sink
 * that has no place for them.
 */
public abstract class CodeSink implements ClassSpace {
    /** Next free byte of the current block. */
    protected int writePointer;
    /** The current code block, or null. */
    protected byte[] block;
    /** End of the current block's data. */
    protected int blockEnd;
    /** The MethodInfo or class that the current block belongs to. */
    protected Object owner;
    /** Value of each symbol number; index 0 is never used. */
    int[] symbolValues;
    /** The last symbol number handed out; numbers start at 1. */
    int symbolCount;
    /** Created on the first safepoint. */
    SafepointMapBuilder mapBuilder;
    /** Set while a map is being finished, whose own allocation may ask again. */
    byte finishingMaps;

    private static CodeSink current;

    /** The sink set for the running compilation; an Error when none is installed. */
    public static CodeSink current() {
        if (current == null) {
            throw new Error("no code sink installed");
        }
        return current;
    }

    /** Makes sink the placer of the running compilation, class records included. */
    public static void setCurrent(CodeSink sink) {
        current = sink;
        ClassRegistry.setSpace(sink);
    }

    /** A new symbol number: an address that is not known yet. */
    public final int newSymbol() {
        return ++symbolCount;
    }

    /** The last symbol number handed out. */
    public final int symbolCount() {
        return symbolCount;
    }

    /** The value defined for a symbol, 0 when it has none. */
    public final int definedValue(int symbol) {
        int[] values = symbolValues;
        return values == null || symbol <= 0 || symbol >= values.length ? 0 : values[symbol];
    }

    /** Gives a symbol its value. */
    public void defineSymbol(int symbol, int value) {
        int[] values = symbolValues;
        if (values == null || symbol >= values.length) {
            int[] bigger = new int[4 * symbol];
            if (values != null) {
                System.arraycopy(values, 0, bigger, 0, values.length);
            }
            symbolValues = bigger;
            values = bigger;
        }
        values[symbol] = value;
    }

    /**
     * Makes the word at address refer to a symbol (a new one for 0) and
     * returns its number. The default sink places at final addresses and has
     * no symbols.
     */
    public int referenceSymbol(int address, int symbol) {
        throw new Error("symbols not supported");
    }

    /**
     * Places a branch instruction at address to a symbol (a new one for 0)
     * and returns its number, or 0 when the sink cannot branch to symbols.
     */
    public int branchToSymbol(int address, int instruction, int symbol) {
        throw new Error("symbols not supported");
    }

    /**
     * Whether the classes placed are the runtime's own, built into the image:
     * the one answer the registry (visibility), the linker and the compiler
     * (class states, the facade inline) ask. False for every sink of loaded
     * classes.
     */
    public boolean isImage() {
        return false;
    }

    /** Called once per compilation before statics are allocated; returns what the loader keeps. */
    public Object prepareStatics() {
        return this;
    }

    /** Completes the pending safepoint map and the current block. */
    public void finish() {
        finishMaps();
        finishBlock();
    }

    /**
     * Writes the pending safepoint map into a data block of this sink and
     * hands it to the compiled-code map. A call made while the map's own
     * data block is being allocated returns at once.
     */
    public void finishMaps() {
        SafepointMapBuilder builder = mapBuilder;
        if (finishingMaps != 0 || builder == null || builder.isEmpty()) {
            return;
        }
        finishingMaps = 1;
        try {
            mapBuilt(builder.build(this, owner));
            builder.reset();
        } finally {
            finishingMaps = 0;
        }
    }

    /**
     * Told when a method could not be compiled and became an error stub that
     * throws error when called. A sink for downloaded classes has nothing to
     * do: the stub is the specified outcome. The image's sink refuses it.
     */
    public void compileFailed(MethodInfo m, Throwable error) {
    }

    /**
     * The code of m outgrew the estimate its first fragment was asked with
     * (a sink that gave room beyond it took the code all the same). A sink
     * that grants exactly the estimate would have refused the words beyond
     * it, so the image's sink reports this as a fault of the estimate.
     */
    public void estimateExceeded(MethodInfo m, int size, int estimate) {
    }

    /** Records the map of a return address as count 31-bit map words. */
    public void addSafepoint(int address, int[] words, int count) {
        // The builder read in line: it is made once, and every call site of the compiler lands here.
        SafepointMapBuilder maps = mapBuilder;
        if (maps == null) {
            maps = builder();
        }
        if (!maps.add(address, words, count)) {
            throw new ImageFullError("safepoint map full");
        }
    }

    /** Records a map of bits 0-9 only (r4-r9 and the first four stack words). */
    public void addShortSafepoint(int address, int bits) {
        SafepointMapBuilder maps = mapBuilder;
        if (maps == null) {
            maps = builder();
        }
        // The builder's addShort without its call: a map of bits 0-9 is its entry code shifted; any
        // other goes to addShort, which refuses it.
        if (!((bits >>> 10) == 0 ? maps.addEntry(address, bits << 2) : maps.addShort(address, bits))) {
            throw new ImageFullError("safepoint map full");
        }
    }

    /**
     * A code block of size bytes for owner (the minimum is what a paged sink
     * may settle for); the caller closes it with endBlock.
     */
    public abstract int allocCode(Object owner, int size, int minimumSize);

    /** Data of size bytes for owner, 4-byte aligned; 0 when nothing can be placed. */
    public abstract int allocData(Object owner, int size);

    /** End of the current block's data. */
    public int blockEnd() {
        return blockEnd;
    }

    /** Closes the code written for owner up to end. */
    public void endBlock(Object owner, int end) {
        writePointer = (end + 3) & ~3;
    }

    public void writeWord(int address, int value) {
        Memory.storeWord(address, value);
    }

    public void writeHalf(int address, int value) {
        Memory.storeHalf(address, value);
    }

    public void writeByte(int address, int value) {
        Memory.storeByte(address, value);
    }

    /** Stores the address of an object (a class record is passed as its address). */
    public void writeReference(int address, int objectAddress) {
        writeWord(address, objectAddress);
    }

    /** Stores a value of 1, 2 or 4 bytes. */
    public void writeData(int address, int value, int size) {
        if (size == 1) {
            writeByte(address, value);
        } else if (size == 2) {
            writeHalf(address, value);
        } else if (size == 4) {
            writeWord(address, value);
        } else {
            throw new Error("writeData, size not supported: " + size);
        }
    }

    public void writeStaticAddress(int address, int staticAddress) {
        writeWord(address, staticAddress);
    }

    /** Stores a code or data address; absolute ones are not moved with the code. */
    public void writeCodeAddress(int address, int target, boolean absolute) {
        writeWord(address, target);
    }

    /** Places a branch instruction whose offset is already final here. */
    public void writeBranch(int address, int instruction, boolean absolute) {
        writeWord(address, instruction);
    }

    public int readWord(int address) {
        return Memory.loadWord(address);
    }

    /** Storage for a class's primitive statics; returns its address. */
    public int allocPrimitiveStatics(int cls, int size) {
        throw new Error("no code space");
    }

    /** Storage for count reference statics (collector roots); returns its address. */
    public int allocReferenceStatics(int cls, int count) {
        throw new Error("no code space");
    }

    /**
     * Storage for the initialisation states of count classes; 0 here: loaded
     * classes keep their state in their flags.
     */
    public int allocInitStates(int count) {
        return 0;
    }

    /** Called for every loaded class; returns it. */
    public int registerClass(int cls) {
        return cls;
    }

    /**
     * The linking lookup that descriptor compaction uses: placeholders are
     * made for unknown names. Declared after the operations above so that
     * their slots stay in place.
     */
    public int lookupClass(String name) {
        return ClassRegistry.findClassForLinking(name, false, true);
    }

    private SafepointMapBuilder builder() {
        if (mapBuilder == null) {
            mapBuilder = new SafepointMapBuilder(0);
        }
        return mapBuilder;
    }

    /**
     * A zeroed class record of ObjectLayout.CLASS_RECORD_SIZE bytes that
     * never moves, or 0; the registry gives it its type and name. Here a data
     * block; the runtime's sink makes a pinned java.lang.Class object that
     * the collector traces.
     */
    public int allocClassRecord() {
        int cls = allocData(null, ObjectLayout.CLASS_RECORD_SIZE);
        if (cls != 0) {
            writeWord(cls + ObjectLayout.HEADER_WORD, 0);
            writeWord(cls + ObjectLayout.LOCK_WORD, 0);
        }
        return cls;
    }

    /**
     * Told of every safepoint-map table finishMaps wrote. The runtime's
     * sink registers it with the compiled-code map, so that stack walks
     * find the maps of this code; sinks that write images keep their tables
     * in the image instead.
     */
    protected void mapBuilt(int table) {
    }

    /**
     * Whether writeWord, writeBranch and readWord of a code word are the
     * plain memory accesses above at that very address, recording nothing:
     * the back end then stores and reads instruction words itself, without
     * a call per word. False here, since a subclass may place code anywhere
     * or keep a record of its words; a sink that keeps the plain accesses
     * says so. Asked once per attach.
     */
    public boolean accessesCodeInPlace() {
        return false;
    }

    /**
     * Completes the current block. Only the runtime's sink opens blocks
     * here, and it completes them itself.
     */
    private void finishBlock() {
        if (block == null) {
            return;
        }
        throw new Error("no code space");
    }
}
