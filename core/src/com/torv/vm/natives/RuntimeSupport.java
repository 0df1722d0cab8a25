package com.torv.vm.natives;

/**
 * The register-level services that Java code of the runtime needs and
 * cannot express in Java: the stack-limit register and the frame pointer.
 * The entries that compiled code itself calls (traps, throw, stack checks,
 * interface lookup) are assembler routines of the same name.
 */
public final class RuntimeSupport {
    /** The stack-limit register. */
    public static native int stackLimit();

    /** Loads the stack-limit register. */
    public static native void setStackLimit(int limit);

    /** The caller's frame pointer. */
    public static native int framePointer();

    /** Copies bytes; overlapping moves are safe. */
    public static native void copyMemory(int source, int destination, int bytes);

    /** Zeroes bytes from an address, at any alignment and of any count (fastest for whole 32-byte granules at a word address). */
    public static native void clearMemory(int address, int bytes);

    /** The shared machine-level state block (see NativeCallState). */
    static native int stateAddress();

    /**
     * The unwinder's landing in a catching frame: r4-r9 from the six words
     * at registers, the frame's fp and sp, r0 = the exception, at the handler.
     */
    public static native void resumeAtHandler(int registers, int fp, int sp, int handler, Throwable e);

    /**
     * The unwinder's landing for a synchronized frame without a handler: as
     * if the frame's caller (callerFp) had called VM.unlockAndRethrow(e,
     * monitor) at returnAddress, with sp = the frame's fp.
     */
    public static native void resumeAtUnlock(int registers, int callerFp, int sp, int returnAddress, Throwable e,
            Object monitor);

    /** Throws e again from the caller's call site: no throw hook, no new trace. */
    public static native void rethrow(Throwable e);

    private RuntimeSupport() {
    }
}
