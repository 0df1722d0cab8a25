package com.torv.tools.imagebuilder;

import com.torv.vm.CodeSink;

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

    BuilderSink(SimulatedMemory memory, NativeSymbols natives, StaticsLayout statics) {
        this.memory = memory;
        this.natives = natives;
        this.statics = statics;
    }

    /** Selects where allocData places from now on. */
    void placeDataIn(SimulatedMemory.Region area) {
        dataArea = area;
    }

    @Override
    public boolean isImage() {
        return true;
    }

    @Override
    public int allocData(Object owner, int size) {
        if (dataArea == null) {
            throw new IllegalStateException("no image area selected for data");
        }
        return memory.allocate(dataArea, (size + 3) & ~3, 4);
    }

    @Override
    public void writeReference(int address, int objectAddress) {
        memory.storeReference(address, objectAddress);
    }

    @Override
    public void writeStaticAddress(int address, int staticAddress) {
        memory.storeReference(address, staticAddress);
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
