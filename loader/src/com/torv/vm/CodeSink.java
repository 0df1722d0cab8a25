package com.torv.vm;

/**
 * The placer of everything the loader and the compiler produce: code and data
 * blocks, static fields, safepoint maps and every word that holds an address.
 * Subclasses place into memory pages, a compiled image, or (in the image
 * builder) the prebuilt image; the loader and the compiler never know which.
 *
 * This base class is the default sink of the running VM. Its block
 * allocation needs the runtime heap; until the heap exists those operations
 * raise an Error and every caller works through a subclass.
 */
public class CodeSink {
    private static CodeSink current;

    public static CodeSink current() {
        if (current == null) {
            current = new CodeSink();
        }
        return current;
    }

    public static void setCurrent(CodeSink sink) {
        current = sink;
    }

    /** The linking lookup that descriptor compaction uses: placeholders are made for unknown names. */
    public int lookupClass(String name) {
        return ClassRegistry.findClassForLinking(name, false, true);
    }

    public boolean isImage() {
        return false;
    }

    /** Code block of size bytes for owner; the caller closes it with endBlock. */
    public int allocCode(Object owner, int size, int minimumSize) {
        throw new Error("no code space");
    }

    /** Data of size bytes for owner, 4-byte aligned; 0 when nothing can be placed. */
    public int allocData(Object owner, int size) {
        throw new Error("no code space");
    }

    public void endBlock(Object owner, int end) {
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

    public void writeStaticAddress(int address, int staticAddress) {
        writeWord(address, staticAddress);
    }

    public void writeCodeAddress(int address, int target, boolean absolute) {
        writeWord(address, target);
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

    public int registerClass(int cls) {
        return cls;
    }
}
