package com.torv.tools.imagebuilder;

import com.torv.vm.classes.ClassRegistry;
import com.torv.loader.code.CodeSink;
import com.torv.vm.classes.MethodInfo;

/**
 * The code sink of the image builder: everything the shared loader and linker
 * place lands in the image area the builder has selected for the current step
 * (class records and arrays in the object area, type blocks in theirs), and
 * every word that holds an address is recorded as such, native symbols as
 * relocations.
 */
final class BuilderSink extends CodeSink {
    private final SimulatedMemory memory;
    private final NativeSymbols natives;
    private final StaticsLayout statics;
    private SimulatedMemory.Region dataArea;
    private SimulatedMemory.Region codeArea;
    private SafepointMapWriter maps;
    /** Every region's map writer, kept for listings. */
    final java.util.List<SafepointMapWriter> regionMaps = new java.util.ArrayList<>();
    /** Handler tables placed for methods while code was compiled. */
    final java.util.Map<MethodInfo, Integer> handlerTables = new java.util.HashMap<>();
    private int blockStart;
    /**
     * The end every code block reports: far beyond any method, so that the
     * back end never plans for a block that may overflow, and both passes of
     * the build lay code out alike whatever room an area has.
     */
    static final int BLOCK_REACH = 0x00400000;

    BuilderSink(SimulatedMemory memory, NativeSymbols natives, StaticsLayout statics, CodePlacement placement) {
        this.memory = memory;
        this.natives = natives;
        this.statics = statics;
        this.placement = placement;
    }

    /** Selects where allocData places from now on. */
    void placeDataIn(SimulatedMemory.Region area) {
        dataArea = area;
    }

    /** Compiled code goes into this code region from now on; its call sites' maps are collected. */
    void beginCodeRegion(SimulatedMemory.Region region) {
        codeArea = region;
        placement.beginRegion();
        maps = new SafepointMapWriter();
        regionMaps.add(maps);
    }

    /**
     * Ends the code region: its safepoint map table follows the code directly.
     * Answers the table's address, or 0 when the region has no call sites.
     */
    int endCodeRegion() {
        SimulatedMemory.Region region = codeArea;
        int table = 0;
        if (maps.siteCount() > 0) {
            placeDataIn(region);
            table = maps.write(this, null, region.end());
            placeDataIn(null);
            maps.verify(table);
        }
        finalCodeSizes.put(region.name, placement.finalRegionSize());
        codeArea = null;
        maps = null;
        return table;
    }

    SafepointMapWriter maps() {
        return maps;
    }

    /** Where each code block starts: moved forward so that its loops do not cross a page boundary. */
    final CodePlacement placement;
    /** The trial's measure of each code region as the final pass lays it out, by region name. */
    final java.util.Map<String, Integer> finalCodeSizes = new java.util.HashMap<>();

    @Override
    public int allocCode(Object owner, int size, int minimumSize) {
        if (codeArea == null) {
            throw new IllegalStateException("no code region selected");
        }
        int start = codeArea.end();
        int pad = placement.padBefore(start - codeArea.start);
        if (pad > 0) {
            codeArea.useUpTo(start + pad);
            start += pad;
        }
        blockStart = start;
        return blockStart;
    }

    @Override
    public int blockEnd() {
        return blockStart + BLOCK_REACH;
    }

    @Override
    public void endBlock(Object owner, int end) {
        codeArea.useUpTo(end);
        placement.blockEnded(memory, blockStart, end);
    }

    @Override
    public void writeBranch(int address, int instruction, boolean absolute) {
        memory.storeWord(address, instruction);
    }

    @Override
    public void addSafepoint(int address, int[] words, int count) {
        maps.add(address, words, count);
    }

    @Override
    public void addShortSafepoint(int address, int bits) {
        maps.addShort(address, bits);
    }

    @Override
    public void finishMaps() {
        // Each region's table is written once, after all of its code.
    }

    /** Methods of image classes that could not be compiled, with the reason. */
    final java.util.List<String> failures = new java.util.ArrayList<>();

    @Override
    public void compileFailed(MethodInfo m, Throwable error) {
        failures.add(ClassRegistry.nameOf(m.cls) + "." + m.getName() + ": " + error);
    }

    @Override
    public void estimateExceeded(MethodInfo m, int size, int estimate) {
        failures.add(ClassRegistry.nameOf(m.cls) + "." + m.getName() + ": " + size
                + " bytes of code, more than the estimate of " + estimate);
    }

    @Override
    public boolean isImage() {
        return true;
    }

    @Override
    public int allocData(Object owner, int size) {
        // While code is compiled, a method's data (its handler table) follows its code.
        SimulatedMemory.Region area = dataArea != null ? dataArea : codeArea;
        if (area == null) {
            throw new IllegalStateException("no image area selected for data");
        }
        int address = memory.allocate(area, (size + 3) & ~3, 4);
        if (area == codeArea) {
            placement.dataPlaced((size + 3) & ~3);
            if (owner instanceof MethodInfo m) {
                handlerTables.put(m, address);
            }
        }
        return address;
    }

    @Override
    public void writeReference(int address, int objectAddress) {
        memory.storeReference(address, objectAddress);
    }

    @Override
    public void writeStaticAddress(int address, int staticAddress) {
        // A runtime word of native code (the thread-switch request) is known by its symbol.
        if (NativeSymbols.isHandle(staticAddress)) {
            memory.storeNativeSymbol(address, natives.symbol(staticAddress));
        } else {
            memory.storeReference(address, staticAddress);
        }
    }

    @Override
    public void writeCodeAddress(int address, int target, boolean absolute) {
        if (NativeSymbols.isHandle(target)) {
            memory.storeNativeSymbol(address, natives.symbol(target));
        } else {
            memory.storeCodeAddress(address, target);
        }
    }

    @Override
    public int allocPrimitiveStatics(int cls, int size) {
        return statics.allocatePrimitives(size);
    }

    @Override
    public int allocReferenceStatics(int cls, int count) {
        return statics.allocateReferences(count);
    }
}
