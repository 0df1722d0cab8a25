package com.torv.loader.image;

import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.code.SafepointMapBuilder;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * Compiles a suite into pages of a {@link CodeSpace} and makes it runnable
 * in place when it finishes. Code and data are laid out at virtual
 * addresses like those of an image, but every page is a real code-space
 * block from the start, so words are stored at their real addresses as they
 * are written: code addresses and branches translated at once, symbol
 * references kept in a chain per symbol (each word holds the previous
 * head) until {@link #finish} resolves them.
 *
 * Blocks of more than 8192 bytes get a code-space block of their own, at
 * virtual addresses that grow downward from 0x40000000.
 */
public class MemoryCodeSink extends RelocatingCodeSink implements ImageResolver {
    /** Virtual bytes below 0x40000000 that large blocks may take, clear of real memory. */
    static final int LARGE_BLOCKS_SPAN = 0x01000000;
    int largeBlockCount;
    int[] largeBlockAddresses = new int[4];
    int[] largeBlockSizes = new int[4];
    int largeBlocksTotal;
    final CodeSpace codeSpace;
    /** Head of the reference chain of each symbol number (virtual addresses). */
    int[] symbolChains = new int[32];
    /** Real address of each page, in page order. */
    private int[] pageAddresses = new int[32];
    /** The map builders of the large blocks, by block. */
    private Object[] largeBuilders = new Object[4];

    public MemoryCodeSink(CodeSpace space) {
        codeSpace = space;
        initPages(32);
    }

    public MemoryCodeSink() {
        this(new CodeSpace());
    }

    public final CodeSpace codeSpace() {
        return codeSpace;
    }

    // --- placement --------------------------------------------------------------

    public int allocCode(Object owner, int size, int minimumSize) {
        return allocate(size, minimumSize, false);
    }

    public int allocData(Object owner, int size) {
        return allocate(size, size, true);
    }

    private int allocate(int size, int minimum, boolean data) {
        if (size < 0) {
            throw new IllegalArgumentException("negative block size");
        }
        blockLimit = 0;
        int needed = !data && minimum >= 0 && size >= minimum ? minimum : size;
        if (needed > PAGE_SIZE) {
            return allocateLarge(size);
        }
        int page = -1;
        int granted = size;
        for (int i = 0; i < pageCount; i++) {
            if (free(i) >= size) {
                page = i;
                break;
            }
        }
        if (page < 0) {
            int best = -1;
            for (int i = 0; i < pageCount; i++) {
                int free = free(i);
                if (free >= needed && (best < 0 || free > free(best))) {
                    best = i;
                }
            }
            if (best >= 0) {
                page = best;
                granted = free(best);
            }
        }
        if (page < 0) {
            page = newPage();
            if (granted > PAGE_SIZE) {
                granted = PAGE_SIZE;
            }
        }
        blockStart = VIRTUAL_BASE + PAGE_SIZE * page + ((pageFill[page] + 3) & ~3);
        blockLimit = blockStart + granted;
        int start = blockStart;
        if (data) {
            endBlock(null, blockLimit);
        }
        return start;
    }

    private int free(int page) {
        return PAGE_SIZE - ((pageFill[page] + 3) & ~3);
    }

    private int newPage() {
        int address = codeSpace.allocateOne(PAGE_SIZE);
        if (address == -1) {
            throw new ImageFullError("no code space left for a page");
        }
        int page = pageCount;
        addPage(CodeSpace.arrayOf(address));
        if (page == pageAddresses.length) {
            pageAddresses = grown(pageAddresses, 2 * page);
        }
        pageAddresses[page] = address;
        return page;
    }

    private int allocateLarge(int size) {
        if (size > LARGE_BLOCKS_SPAN - largeBlocksTotal) {
            throw new ImageFullError("large blocks beyond their range");
        }
        int address = codeSpace.allocateOne(size);
        if (address == -1) {
            throw new ImageFullError("no code space left for a block of " + size + " bytes");
        }
        if (largeBlockCount == largeBlockAddresses.length) {
            largeBlockAddresses = grown(largeBlockAddresses, 2 * largeBlockCount);
            largeBlockSizes = grown(largeBlockSizes, 2 * largeBlockCount);
            largeBuilders = grown(largeBuilders, 2 * largeBlockCount);
        }
        largeBlockAddresses[largeBlockCount] = address;
        largeBlockSizes[largeBlockCount] = size;
        largeBlockCount++;
        largeBlocksTotal += size;
        blockStart = VIRTUAL_BASE - largeBlocksTotal;
        blockLimit = blockStart + size;
        return blockStart;
    }

    /** Closes the open block at end; a page's fill never goes down. */
    public void endBlock(Object owner, int end) {
        if (blockStart >= VIRTUAL_BASE) {
            int page = (blockStart - VIRTUAL_BASE) >> PAGE_SHIFT;
            int fill = end - (VIRTUAL_BASE + PAGE_SIZE * page);
            if (fill < pageFill[page]) {
                throw new Error("code block usage must never decrease.\n - before: " + pageFill[page]
                        + "\n - after: " + fill);
            }
            if (fill > PAGE_SIZE) {
                throw new Error("code block ends past its page: " + fill);
            }
            pageFill[page] = fill;
        }
        blockStart = 0;
        blockLimit = 0;
    }

    // --- addresses ----------------------------------------------------------------

    /** The real address of a virtual one; 0 for 0 and for addresses of no block. */
    public int translate(int address) {
        if (address >= VIRTUAL_BASE) {
            int page = (address - VIRTUAL_BASE) >> PAGE_SHIFT;
            return page < pageCount ? pageAddresses[page] + (address & (PAGE_SIZE - 1)) : 0;
        }
        int top = VIRTUAL_BASE;
        for (int i = 0; i < largeBlockCount; i++) {
            int start = top - largeBlockSizes[i];
            if (address >= start && address < top) {
                return largeBlockAddresses[i] + (address - start);
            }
            top = start;
        }
        return 0;
    }

    boolean isVirtual(int address) {
        return address >= VIRTUAL_BASE - largeBlocksTotal && address < REFERENCE_STATICS;
    }

    /** The real address of a word; a real address already is one. */
    private int real(int address) {
        if (!isVirtual(address)) {
            return address;
        }
        int real = translate(address);
        if (real == 0) {
            throw new Error("no block at " + Integer.toHexString(address));
        }
        return real;
    }

    public void writeWord(int address, int value) {
        Memory.storeWord(real(address), value);
    }

    public void writeHalf(int address, int value) {
        Memory.storeHalf(real(address), value);
    }

    public void writeByte(int address, int value) {
        Memory.storeByte(real(address), value);
    }

    public int readWord(int address) {
        return Memory.loadWord(real(address));
    }

    /**
     * Statics addresses become the addresses inside the suite's statics
     * arrays; a slot of the built-in image's statics area becomes its real
     * address, since no loader of this suite's code will relocate it later.
     */
    public void writeStaticAddress(int address, int value) {
        if ((value >>> 24) != 0x55) {
            writeWord(address, value);
            return;
        }
        int offset = value & (REGION_SIZE - 1);
        int region = value & ~(REGION_SIZE - 1);
        int real;
        if (region == REFERENCE_STATICS) {
            real = element(linker.referenceStatics(), offset, 4);
        } else if (region == PRIMITIVE_STATICS) {
            real = element(linker.primitiveStatics(), offset, 1);
        } else if (region == INIT_STATES) {
            real = element(linker.initStates(), offset, 1);
        } else {
            real = linker.services().imageStaticAddress(offset);
        }
        writeWord(address, real);
    }

    /** The address of byte offset of an array's elements of width bytes each, which must hold it. */
    private static int element(Object array, int offset, int width) {
        int base = Memory.addressOf(array);
        if (offset >= width * Memory.loadWord(base + ObjectLayout.ARRAY_LENGTH)) {
            throw new Error("static beyond its prepared region: " + offset);
        }
        return base + ObjectLayout.ARRAY_ELEMENTS + offset;
    }

    /**
     * A word of real memory (a class record the loader fills) keeps the
     * virtual address: the linker reads it there and settles it when it
     * writes the record into the pages.
     */
    public void writeCodeAddress(int address, int target, boolean absolute) {
        if (!isVirtual(address) && !absolute) {
            Memory.storeWord(address, target);
            return;
        }
        writeWord(address, absolute ? target : translate(target));
    }

    public void writeBranch(int address, int instruction, boolean absolute) {
        int target = branchTarget(address, instruction);
        int from = real(address);
        int to = absolute ? target : real(target);
        Memory.storeWord(from, encodeBranch(from, to, conditionCode(instruction)));
    }

    /** Not supported: the compiler then branches another way. */
    public int branchToSymbol(int address, int instruction, int symbol) {
        return 0;
    }

    /** The word holds the previous head of the symbol's chain and becomes the head. */
    public void chainSymbol(int address, int symbol, int kind) {
        if (symbol >= symbolChains.length) {
            int n = symbolChains.length;
            while (n <= symbol) {
                n *= 2;
            }
            symbolChains = grown(symbolChains, n);
        }
        writeWord(address, symbolChains[symbol]);
        symbolChains[symbol] = address;
    }

    /** The real address of a symbol's value; 0 for 0. */
    public int symbolAddress(int symbol) {
        int value = definedValue(symbol);
        return value == 0 ? 0 : translate(value);
    }

    /** As the linker settles addresses: the symbol's real address. */
    public int symbolValue(int symbol) {
        return symbolAddress(symbol);
    }

    // --- maps and the end ------------------------------------------------------

    SafepointMapBuilder builderAt(int address) {
        if (address >= VIRTUAL_BASE) {
            return super.builderAt(address);
        }
        int top = VIRTUAL_BASE;
        for (int i = 0; i < largeBlockCount; i++) {
            int start = top - largeBlockSizes[i];
            if (address >= start && address < top) {
                SafepointMapBuilder builder = (SafepointMapBuilder) largeBuilders[i];
                if (builder == null) {
                    builder = new SafepointMapBuilder(PAGE_SIZE);
                    largeBuilders[i] = builder;
                }
                return builder;
            }
            top = start;
        }
        throw new Error("stackmaps array must cover all code blocks.");
    }

    /** Writes the map of every page and large block that has safepoints. */
    public void finishMaps() {
        for (int i = 0; i < pageCount; i++) {
            buildMap(pageMapBuilders, i, VIRTUAL_BASE + PAGE_SIZE * i + pageFill[i]);
        }
        int top = VIRTUAL_BASE;
        for (int i = 0; i < largeBlockCount; i++) {
            buildMap(largeBuilders, i, top);
            top -= largeBlockSizes[i];
        }
    }

    /**
     * Writes the suite's strings and classes, settles every symbol reference,
     * syncs the instruction cache over what was written and makes the suite
     * live.
     */
    public void finish() {
        finishMaps();
        linker.emitObjects();
        for (int n = 1; n < symbolChains.length; n++) {
            int value = symbolAddress(n);
            for (int h = symbolChains[n]; h != 0;) {
                int next = readWord(h);
                writeWord(h, value);
                h = next;
            }
            symbolChains[n] = 0;
        }
        syncCode();
        linker.installInMemory(this, codeSpace);
    }

    /**
     * The code was stored through the data side; before any of it runs,
     * every page and large block is synced as the image reader does.
     */
    private void syncCode() {
        for (int i = 0; i < pageCount; i++) {
            linker.services().syncCode(pageAddresses[i], pageFill[i]);
        }
        for (int i = 0; i < largeBlockCount; i++) {
            linker.services().syncCode(largeBlockAddresses[i], largeBlockSizes[i]);
        }
    }
}
