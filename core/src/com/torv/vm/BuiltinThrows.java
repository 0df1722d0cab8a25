package com.torv.vm;

/**
 * The exceptions the object services raise, one method per kind, each new
 * and without a message, its stack trace starting in the code whose
 * operation failed. None of them returns normally.
 */
final class BuiltinThrows {
    static void nullPointer() {
        throw (NullPointerException) at(new NullPointerException());
    }

    static void classCast() {
        throw (ClassCastException) at(new ClassCastException());
    }

    static void arrayStore() {
        throw (ArrayStoreException) at(new ArrayStoreException());
    }

    static void arrayIndex() {
        throw (ArrayIndexOutOfBoundsException) at(new ArrayIndexOutOfBoundsException());
    }

    static void noClassDef() {
        throw (NoClassDefFoundError) at(new NoClassDefFoundError());
    }

    /** java.lang.Error in place of a non-Error exception of a static initialiser. */
    static void error() {
        throw (Error) at(new Error());
    }

    /** The trace starts in the code whose operation failed, not in the services. */
    private static Throwable at(Throwable t) {
        return CoreServices.atServiceCaller(t);
    }

    private BuiltinThrows() {
    }
}
