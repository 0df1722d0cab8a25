package com.torv.vm;

/**
 * Host implementation of the runtime's raw-memory facade, over the image
 * builder's simulated 32-bit address space. Same package, same signatures:
 * the shared loader code cannot tell which one it runs on.
 */
final class Memory {
    static int loadWord(int address) {
        return HostMemory.space().loadWord(address);
    }

    static int loadShort(int address) {
        return (short) HostMemory.space().loadHalf(address);
    }

    static int loadChar(int address) {
        return HostMemory.space().loadHalf(address);
    }

    static int loadByte(int address) {
        return (byte) HostMemory.space().loadByte(address);
    }

    static int loadUnsignedByte(int address) {
        return HostMemory.space().loadByte(address);
    }

    static void storeWord(int address, int value) {
        HostMemory.space().storeWord(address, value);
    }

    static void storeHalf(int address, int value) {
        HostMemory.space().storeHalf(address, value);
    }

    static void storeByte(int address, int value) {
        HostMemory.space().storeByte(address, value);
    }

    static int addressOf(Object object) {
        return HostMemory.space().addressOf(object);
    }

    static Object objectAt(int address) {
        return HostMemory.space().objectAt(address);
    }

    private Memory() {
    }
}
