package com.torv.vm;

/**
 * Raw memory primitives of the runtime core: loads and stores at absolute
 * 32-bit addresses, and the conversion between an object and its address.
 *
 * In the image the compiler expands every call of these methods inline into
 * the single instruction it names; none of them has a body. The image
 * builder runs the same callers on the host against its own implementation of
 * this class over a simulated address space. The class is package-private:
 * application code can never link to it.
 *
 * An address taken from an object with {@link #addressOf} stays valid only
 * until the next point where a collection can happen (an allocation, a call
 * that may allocate, a preemption point); pinned objects excepted.
 */
public final class Memory {
    /** ldr: the 32-bit word at a 4-byte aligned address. */
    public static native int loadWord(int address);

    /** ldrsh: the signed halfword at a 2-byte aligned address. */
    public static native int loadShort(int address);

    /** ldrh: the unsigned halfword at a 2-byte aligned address. */
    public static native int loadChar(int address);

    /** ldrsb: the signed byte at an address. */
    public static native int loadByte(int address);

    /** ldrb: the unsigned byte at an address. */
    public static native int loadUnsignedByte(int address);

    /** str: stores a 32-bit word at a 4-byte aligned address. */
    public static native void storeWord(int address, int value);

    /** strh: stores the low 16 bits of value at a 2-byte aligned address. */
    public static native void storeHalf(int address, int value);

    /** strb: stores the low 8 bits of value at an address. */
    public static native void storeByte(int address, int value);

    /** The address of an object (a register move); 0 for null. */
    public static native int addressOf(Object object);

    /** The object at an address (a register move); null for 0. */
    public static native Object objectAt(int address);

    private Memory() {
    }
}
