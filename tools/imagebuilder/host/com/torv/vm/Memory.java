package com.torv.vm;

/**
 * Host implementation of the runtime's raw-memory facade, over the image
 * builder's simulated 32-bit address space. Same package, same signatures:
 * the shared loader code cannot tell which one it runs on.
 */
public final class Memory {
    public static int loadWord(int address) {
        return HostMemory.space().loadWord(address);
    }

    public static int loadShort(int address) {
        return (short) HostMemory.space().loadHalf(address);
    }

    public static int loadChar(int address) {
        return HostMemory.space().loadHalf(address);
    }

    public static int loadByte(int address) {
        return (byte) HostMemory.space().loadByte(address);
    }

    public static int loadUnsignedByte(int address) {
        return HostMemory.space().loadByte(address);
    }

    public static void storeWord(int address, int value) {
        HostMemory.space().storeWord(address, value);
    }

    public static void storeHalf(int address, int value) {
        HostMemory.space().storeHalf(address, value);
    }

    public static void storeByte(int address, int value) {
        HostMemory.space().storeByte(address, value);
    }

    public static int addressOf(Object object) {
        return HostMemory.space().addressOf(object);
    }

    public static Object objectAt(int address) {
        return HostMemory.space().objectAt(address);
    }

    private Memory() {
    }
}
