package com.torv.vm.stacks;

import com.torv.vm.natives.CoreServices;

/**
 * The exceptions the object services raise, one method per kind, each new
 * and without a message, its stack trace starting in the code whose
 * operation failed. None of them returns normally.
 */
public final class BuiltinThrows {
    public static void nullPointer() {
        throw (NullPointerException) at(new NullPointerException());
    }

    public static void classCast() {
        throw (ClassCastException) at(new ClassCastException());
    }

    public static void arrayStore() {
        throw (ArrayStoreException) at(new ArrayStoreException());
    }

    public static void arrayIndex() {
        throw (ArrayIndexOutOfBoundsException) at(new ArrayIndexOutOfBoundsException());
    }

    public static void noClassDef() {
        throw (NoClassDefFoundError) at(new NoClassDefFoundError());
    }

    /** java.lang.Error in place of a non-Error exception of a static initialiser. */
    public static void error() {
        throw (Error) at(new Error());
    }

    /** The trace starts in the code whose operation failed, not in the services. */
    private static Throwable at(Throwable t) {
        return CoreServices.atServiceCaller(t);
    }

    private BuiltinThrows() {
    }
}
