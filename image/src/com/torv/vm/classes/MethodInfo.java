package com.torv.vm.classes;

/**
 * A method of a loaded class, as the class-file reader made it; the methods
 * of a class are chained in declaration order from its record's methodList.
 * The verifier and the compiler add their own flag bits and fill the words
 * they own.
 */
public final class MethodInfo {
    /** The declaring class record. */
    public int cls;
    /**
     * The access flags, plus METHOD_CONSTRUCTOR, METHOD_HAS_HANDLERS,
     * METHOD_HAS_EXCEPTIONS (an Exceptions attribute was read) and
     * METHOD_STATIC_INITIALIZER.
     */
    public int flags;
    public int nameId;
    /** Signed 16-bit signature id. */
    public int signatureId;
    /** Address of the compiled code. */
    public int code;
    /** The compiler's label word. */
    public int label;
    /**
     * Virtual slot (16 bits). While the class is read, the static initialiser
     * holds minus the number of static fields it must give an initial value.
     */
    public int virtualSlot;
    /** max_locals; the code size once the method is compiled. */
    public int maxLocals;
    public int maxStack;
    /** Register hints of the verifier. */
    public int registerHint;
    public byte[] bytecode;
    /**
     * Four ints per exception_table entry in class-file order: start_pc,
     * end_pc, handler_pc and the raw catch_type index (0 for any), then one
     * spare element; null when the method has no handlers.
     */
    public int[] handlers;
    /** The StackMap of the code, in the array form of ClassFileReader; null when there is none. */
    public char[] stackMap;
    public MethodInfo next;

    public MethodInfo(int cls, int flags, int nameId, int signatureId) {
        this.cls = cls;
        this.flags = flags;
        this.nameId = nameId;
        this.signatureId = signatureId;
    }

    /**
     * The method this class declares with these ids, or null. For an image
     * class the record is made afresh from the class's method row.
     */
    public static MethodInfo find(int cls, int nameId, int signatureId) {
        return MemberLookup.declaredMethod(cls, nameId, signatureId);
    }

    /** The method with this virtual slot, searching the class and then its superclasses; null when none. */
    public static MethodInfo findBySlot(int cls, int slot) {
        return MemberLookup.findBySlot(cls, slot);
    }

    /** The method's name, from the method-name table. */
    public String getName() {
        return SymbolTable.methodNames().getString(nameId);
    }

    /** True when the declaring class is an application class or the method is part of the API. */
    public boolean isApplicationVisible() {
        return MemberLookup.isApplicationVisible(cls, flags);
    }
}
