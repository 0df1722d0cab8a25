package com.torv.vm;

/**
 * The exceptions the object services raise, one method per kind, each new
 * and without a message. Every raise of the runtime core goes through here,
 * so that only these bodies change when throwing moves to the runtime's own
 * throw machinery. None of them returns normally.
 */
final class BuiltinThrows {
    static void nullPointer() {
        throw new NullPointerException();
    }

    static void classCast() {
        throw new ClassCastException();
    }

    static void arrayStore() {
        throw new ArrayStoreException();
    }

    static void arrayIndex() {
        throw new ArrayIndexOutOfBoundsException();
    }

    static void noClassDef() {
        throw new NoClassDefFoundError();
    }

    /** java.lang.Error in place of a non-Error exception of a static initialiser. */
    static void error() {
        throw new Error();
    }

    private BuiltinThrows() {
    }
}
