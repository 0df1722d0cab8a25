package com.torv.loader.image;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.code.SafepointMapBuilder;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * A sink that lays a whole suite out in a private virtual address space of
 * 8192-byte pages and settles addresses only at the end (memory sink) or
 * when the suite's image is loaded:
 *
 * <pre>
 * 0x40000000 + 8192 * p + o   byte o of page p
 * below 0x40000000            large blocks of the memory sink, downward
 * 0x55000000 + k              reference statics, 4 bytes each, at most 4 MB
 * 0x55400000 + k              primitive statics, at most 4 MB
 * 0x55800000 + k              slot k of the built-in image's statics area
 * 0x55C00000 + k              initialisation-state byte of the k-th class
 * </pre>
 *
 * Pages live in a ring of slots, a power of two; the slot of a virtual
 * address a is ((a >> 13) - firstPage + firstSlot) & (ringSize - 1). Each
 * slot has its own safepoint-map builder, so a page's maps cover that page
 * alone. Strings and classes of the suite are referenced through symbols of
 * the suite's {@link ImageLinker}, which writes them out at the end.
 */
public abstract class PagedCodeSink extends CodeSink {
    public static final int PAGE_SIZE = 8192;
    public static final int PAGE_SHIFT = 13;
    public static final int VIRTUAL_BASE = 0x40000000;
    public static final int FIRST_PAGE = VIRTUAL_BASE >>> PAGE_SHIFT;
    public static final int REFERENCE_STATICS = 0x55000000;
    public static final int PRIMITIVE_STATICS = 0x55400000;
    public static final int IMAGE_STATICS = 0x55800000;
    public static final int INIT_STATES = 0x55C00000;
    /** Bytes of each statics region. */
    public static final int REGION_SIZE = 0x400000;

    final ImageLinker linker;
    int blockStart;
    /** 0 when no block is open. */
    int blockLimit;
    int referenceStaticsSize;
    int primitiveStaticsSize;
    Object[] pageMapBuilders;
    Object[] pages;
    int[] pageFill;
    int firstPage;
    int firstSlot;
    int pageCount;
    int ringSize;

    protected PagedCodeSink() {
        linker = new ImageLinker(this);
    }

    /** The suite's linker. */
    public final ImageLinker linker() {
        return linker;
    }

    /** Sets up an empty ring of n slots (a power of two). */
    final void initPages(int n) {
        ringSize = n;
        pages = new Object[n];
        pageFill = new int[n];
        pageMapBuilders = new Object[n];
        firstPage = FIRST_PAGE;
        firstSlot = 0;
    }

    /** Appends a page in the next slot, doubling the ring when it is full. */
    final void addPage(Object page) {
        if (pageCount == ringSize) {
            int n = ringSize * 2;
            pages = grown(pages, n);
            pageMapBuilders = grown(pageMapBuilders, n);
            int[] fills = new int[n];
            System.arraycopy(pageFill, 0, fills, 0, pageCount);
            pageFill = fills;
            ringSize = n;
        }
        pages[pageCount++] = page;
    }

    final int slotOf(int address) {
        return ((address >>> PAGE_SHIFT) - firstPage + firstSlot) & (ringSize - 1);
    }

    /** Virtual address of the start of the page in a slot. */
    final int slotBase(int slot) {
        return (firstPage + ((slot - firstSlot) & (ringSize - 1))) << PAGE_SHIFT;
    }

    /** Called before every store into a page; nothing in the concrete sinks. */
    public void touch(int address, int size) {
    }

    /**
     * Whether an address is one of this sink's own; any other is real memory
     * (a class record the registry placed, say), written as it is.
     */
    boolean isVirtual(int address) {
        return address >= VIRTUAL_BASE && address < REFERENCE_STATICS;
    }

    /** The ring page holding address; an Error for a page already written out or not reached yet. */
    private byte[] pageOf(int address) {
        int page = address >>> PAGE_SHIFT;
        if (page < firstPage || page - firstPage >= ringSize) {
            throw new Error("no page held at " + Integer.toHexString(address));
        }
        return (byte[]) pages[slotOf(address)];
    }

    public void writeWord(int address, int value) {
        if (!isVirtual(address)) {
            Memory.storeWord(address, value);
            return;
        }
        touch(address, 4);
        byte[] page = pageOf(address);
        int o = address & (PAGE_SIZE - 1);
        page[o] = (byte) value;
        page[o + 1] = (byte) (value >> 8);
        page[o + 2] = (byte) (value >> 16);
        page[o + 3] = (byte) (value >> 24);
    }

    public void writeHalf(int address, int value) {
        if (!isVirtual(address)) {
            Memory.storeHalf(address, value);
            return;
        }
        touch(address, 2);
        byte[] page = pageOf(address);
        int o = address & (PAGE_SIZE - 1);
        page[o] = (byte) value;
        page[o + 1] = (byte) (value >> 8);
    }

    public void writeByte(int address, int value) {
        if (!isVirtual(address)) {
            Memory.storeByte(address, value);
            return;
        }
        touch(address, 1);
        pageOf(address)[address & (PAGE_SIZE - 1)] = (byte) value;
    }

    public int readWord(int address) {
        if (!isVirtual(address)) {
            return Memory.loadWord(address);
        }
        byte[] page = pageOf(address);
        int o = address & (PAGE_SIZE - 1);
        return (page[o] & 0xFF) | (page[o + 1] & 0xFF) << 8 | (page[o + 2] & 0xFF) << 16 | page[o + 3] << 24;
    }

    public int referenceSymbol(int address, int symbol) {
        if (symbol == 0) {
            symbol = newSymbol();
        }
        chainSymbol(address, symbol, 0);
        return symbol;
    }

    public int branchToSymbol(int address, int instruction, int symbol) {
        if (symbol == 0) {
            symbol = newSymbol();
        }
        chainSymbol(address, symbol, RelocatingCodeSink.branchKind(instruction));
        return symbol;
    }

    /** Makes the word at address a link of symbol's chain; kind holds the branch bits 9-14. */
    public abstract void chainSymbol(int address, int symbol, int kind);

    /**
     * Strings and classes of the suite go through the linker's symbols; the
     * built-in image's own are known and written as they are.
     */
    public void writeReference(int address, int object) {
        if (object == 0 || !isVirtual(address)) {
            // Words of real memory hold real addresses; the linker still learns of the class.
            writeWord(address, object);
            if (object != 0 && !(Memory.objectAt(object) instanceof String) && linker.isClassRecord(object)) {
                linker.registerClass(object);
            }
            return;
        }
        Object o = Memory.objectAt(object);
        if (!(o instanceof String) && !linker.isClassRecord(object)) {
            throw new ClassCastException();
        }
        if (o instanceof String) {
            if (linker.services().isImageString(object)) {
                writeWord(address, object);
            } else {
                referenceSymbol(address, linker.symbolFor(object));
            }
            return;
        }
        if ((Memory.loadWord(object + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_APPLICATION) == 0) {
            writeWord(address, object);
            return;
        }
        linker.registerClass(object);
        referenceSymbol(address, linker.symbolFor(object));
    }

    public int registerClass(int cls) {
        linker.registerClass(cls);
        return cls;
    }

    public int allocReferenceStatics(int cls, int count) {
        if (count < 0 || count > (REGION_SIZE - referenceStaticsSize) / 4) {
            throw new ImageFullError("reference statics beyond 4 MB");
        }
        int at = REFERENCE_STATICS + referenceStaticsSize;
        referenceStaticsSize += 4 * count;
        linker.referenceStaticsSize = referenceStaticsSize;
        return at;
    }

    public int allocPrimitiveStatics(int cls, int size) {
        if (size < 0 || size > REGION_SIZE - primitiveStaticsSize - 3) {
            throw new ImageFullError("primitive statics beyond 4 MB");
        }
        int at = PRIMITIVE_STATICS + primitiveStaticsSize;
        primitiveStaticsSize += (size + 3) & ~3;
        linker.primitiveStaticsSize = primitiveStaticsSize;
        return at;
    }

    public int allocInitStates(int count) {
        if (count < 0 || count > REGION_SIZE) {
            throw new ImageFullError("class states beyond 4 MB");
        }
        linker.initStatesSize = count;
        return INIT_STATES;
    }

    /** The linker, which has been told every statics size as it grew. */
    public Object prepareStatics() {
        return linker;
    }

    public void addSafepoint(int address, int[] words, int count) {
        if (!builderAt(address).add(address, words, count)) {
            throw new ImageFullError("safepoint map of a page full");
        }
    }

    public void addShortSafepoint(int address, int bits) {
        if (!builderAt(address).addShort(address, bits)) {
            throw new ImageFullError("safepoint map of a page full");
        }
    }

    /** The map builder of the page that holds address, made on first use. */
    SafepointMapBuilder builderAt(int address) {
        int slot = slotOf(address);
        if (slot >= pageMapBuilders.length) {
            throw new Error("stackmaps array must cover all code blocks.");
        }
        SafepointMapBuilder builder = (SafepointMapBuilder) pageMapBuilders[slot];
        if (builder == null) {
            builder = new SafepointMapBuilder(PAGE_SIZE);
            pageMapBuilders[slot] = builder;
        }
        return builder;
    }

    /**
     * Writes the map of the builder in a slot, covering up to end, into this
     * sink and hands it to the linker; the slot's builder is dropped.
     */
    final void buildMap(Object[] builders, int index, int end) {
        SafepointMapBuilder builder = (SafepointMapBuilder) builders[index];
        builders[index] = null;
        if (builder == null || builder.isEmpty()) {
            return;
        }
        builder.coverTo(end);
        linker.addMap(builder.build(this, null));
    }

    public int blockEnd() {
        return blockLimit;
    }

    static Object[] grown(Object[] array, int length) {
        Object[] bigger = new Object[length];
        System.arraycopy(array, 0, bigger, 0, array.length);
        return bigger;
    }

    static int[] grown(int[] array, int length) {
        int[] bigger = new int[length];
        System.arraycopy(array, 0, bigger, 0, array.length);
        return bigger;
    }
}
