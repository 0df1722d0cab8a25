package com.torv.vm.natives;

import com.torv.vm.Memory;

/**
 * Host version of the register-level natives: the shared state block lies
 * at a fixed address that fixtures map, and memory copies run over the
 * simulated memory, and so does clearing; the rest needs the real machine.
 */
public final class RuntimeSupport {
    /** Where the state block (and, after it, the call-state area) lives; fixtures map this region. */
    public static final int STATE = 0x000F0000;
    public static final int STATE_REGION = 0x1000;

    static int stateAddress() {
        return STATE;
    }

    public static void copyMemory(int source, int destination, int bytes) {
        for (int i = 0; i < bytes; i++) {
            Memory.storeByte(destination + i, Memory.loadByte(source + i));
        }
    }

    public static void clearMemory(int address, int bytes) {
        int i = 0;
        for (; i < bytes && (address + i & 3) != 0; i++) {
            Memory.storeByte(address + i, 0);
        }
        for (; i + 4 <= bytes; i += 4) {
            Memory.storeWord(address + i, 0);
        }
        for (; i < bytes; i++) {
            Memory.storeByte(address + i, 0);
        }
    }

    public static int stackLimit() {
        throw new UnsupportedOperationException("no stack limit register on the host");
    }

    public static void setStackLimit(int limit) {
        throw new UnsupportedOperationException("no stack limit register on the host");
    }

    public static int framePointer() {
        throw new UnsupportedOperationException("no frame pointer on the host");
    }

    public static void resumeAtHandler(int registers, int fp, int sp, int handler, Throwable e) {
        throw new UnsupportedOperationException();
    }

    public static void resumeAtUnlock(int registers, int callerFp, int sp, int returnAddress, Throwable e, Object monitor) {
        throw new UnsupportedOperationException();
    }

    public static void rethrow(Throwable e) {
        throw new UnsupportedOperationException();
    }

    private RuntimeSupport() {
    }
}
