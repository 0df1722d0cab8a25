package com.torv.vm;

/**
 * The register-level services that Java code of the runtime needs and
 * cannot express in Java: the stack-limit register and the frame pointer.
 * The entries that compiled code itself calls (traps, throw, stack checks,
 * interface lookup) are assembler routines of the same name.
 */
public final class RuntimeSupport {
    /** The stack-limit register. */
    static native int stackLimit();

    /** Loads the stack-limit register. */
    static native void setStackLimit(int limit);

    /** The caller's frame pointer. */
    static native int framePointer();

    private RuntimeSupport() {
    }
}
