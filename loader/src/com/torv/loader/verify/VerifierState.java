package com.torv.loader.verify;

import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.layout.ObjectLayout;

/**
 * The verifier's state for the method being verified, its verification
 * types and the stack and local-variable primitives. One object serves
 * every method of every class; its arrays only grow.
 *
 * Verification types are ints: the small codes below, a class record
 * (word-aligned, 16 or more) for an initialised reference, or 16 * p + 17
 * for the uninitialised object made by the new at offset p.
 */
class VerifierState {
    static final int TOP = 0;
    static final int INT = 1;
    static final int FLOAT = 2;
    static final int DOUBLE = 3;
    static final int LONG = 4;
    static final int NULL = 5;
    static final int UNINIT_THIS = 6;
    static final int LONG_2 = 9;
    static final int DOUBLE_2 = 10;
    /**
     * A reference of a class that failed to load or cannot be looked up.
     * Only Object and any-reference accept it: taking it for null would let
     * its values pass as any other class, arrays included.
     */
    static final int FAILED = 12;
    /** Any reference, initialised or not; only ever expected. */
    static final int ANY_REFERENCE = 14;

    MethodInfo method;
    byte[] code;
    ConstantPool constantPool;
    int returnType;
    int[] stack = new int[0];
    int stackDepth;
    int[] locals = new int[0];
    int maxLocals;
    int maxStack;
    int[] newSites = new int[0];
    byte thisUninit;
    int lastType;
    int invokeSignature;
    int invokeResult;
    byte frameThisUninit;
    /** The class being verified and its name. */
    int currentClass;
    String className;
    final SignatureCodec decoder = new SignatureCodec();

    int objectClass;
    int throwableClass;
    int stringClass;

    /** Fails the class with a numbered verify error. */
    final Error fail(int code) {
        LinkContext.set(className);
        return LinkContext.verifyError(code);
    }

    // --- types ---------------------------------------------------------------

    static boolean isUninitialized(int type) {
        return type >= 17 && (type & 1) != 0;
    }

    static boolean isReference(int type) {
        return type == NULL || type == UNINIT_THIS || type == FAILED || type >= 16;
    }

    static boolean isCategory1(int type) {
        return type == INT || type == FLOAT || isReference(type);
    }

    final boolean isAssignable(int actual, int expected) {
        if (actual == expected || expected == TOP) {
            return true;
        }
        if (expected == ANY_REFERENCE) {
            return isReference(actual);
        }
        if (expected == FAILED) {
            return actual == NULL;
        }
        if (expected < 16 || (expected & 1) != 0) {
            return false;
        }
        if (actual == NULL) {
            return true;
        }
        if (actual == FAILED) {
            return expected == objectClass;
        }
        if (actual < 16 || (actual & 1) != 0) {
            return false;
        }
        if ((ClassRegistry.flagsOf(expected) & ObjectLayout.ACC_INTERFACE) != 0) {
            return true;
        }
        return ClassHierarchy.isAssignable(expected, actual);
    }

    /** The type of a class record: FAILED for none and for a class that is not in a good state. */
    static int classType(int cls) {
        if (cls == 0 || com.torv.vm.Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) < 0) {
            return FAILED;
        }
        return cls;
    }

    /** A descriptor type as SignatureCodec.next yields it (not void). */
    static int descriptorType(int code) {
        switch (code) {
        case SignatureCodec.BOOLEAN:
        case SignatureCodec.CHAR:
        case SignatureCodec.BYTE:
        case SignatureCodec.SHORT:
        case SignatureCodec.INT:
            return INT;
        case SignatureCodec.FLOAT:
            return FLOAT;
        case SignatureCodec.DOUBLE:
            return DOUBLE;
        case SignatureCodec.LONG:
            return LONG;
        default:
            return code == SignatureCodec.BAD_CLASS ? FAILED : classType(ClassRegistry.getClassById(code));
        }
    }

    /**
     * The class of a Class constant as a type: entry not a Class (11); a
     * class that cannot be resolved is FAILED, so that using it fails only
     * when compiled code runs. OutOfMemoryError passes through.
     */
    final int classConstant(int index) {
        ConstantPool pool = constantPool;
        if (pool.tag(index) != ConstantPool.CLASS) {
            throw fail(11);
        }
        // Most constants are resolved already, to a class in a good state or still loading: what the
        // linker's resolution would answer, without its calls.
        int cls = pool.values[index];
        if ((cls & 1) == 0) {
            int state = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
            if (state >= 0 || state == -3) {
                return classType(cls);
            }
        }
        try {
            return classType(constantPool.resolveClass(index, true));
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            return FAILED;
        }
    }

    /** A class by name as a type, FAILED when it cannot be found or made. */
    final int namedType(String name) {
        try {
            return classType(ClassRegistry.findClassForLinking(name, false, false));
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            return FAILED;
        }
    }

    // --- stack and locals ----------------------------------------------------

    final void push(int type) {
        int depth = stackDepth;
        if (depth >= maxStack) {
            throw fail(1);
        }
        stack[depth] = type;
        stackDepth = depth + 1;
    }

    final int pop(int expected) {
        int depth = stackDepth - 1;
        if (depth < 0) {
            throw fail(2);
        }
        stackDepth = depth;
        int type = stack[depth];
        // Most values are of the expected type: isAssignable's first test, without the call.
        if (type != expected && !isAssignable(type, expected)) {
            throw fail(4);
        }
        return type;
    }

    final int popCategory1() {
        if (stackDepth <= 0) {
            throw fail(2);
        }
        int type = stack[--stackDepth];
        if (!isCategory1(type)) {
            throw fail(3);
        }
        return type;
    }

    /** The first word of a two-word pop: unchecked, but two words must be there. */
    final int popFirstWord() {
        if (stackDepth < 2) {
            throw fail(2);
        }
        return stack[--stackDepth];
    }

    /** The second word of a two-word pop: never the upper half of a long or double. */
    final int popSecondWord() {
        if (stackDepth <= 0) {
            throw fail(2);
        }
        int type = stack[--stackDepth];
        if (type == LONG_2 || type == DOUBLE_2) {
            throw fail(3);
        }
        return type;
    }

    final void pushPair(int first) {
        push(first);
        push(first == LONG ? LONG_2 : DOUBLE_2);
    }

    final void popPair(int first) {
        pop(first == LONG ? LONG_2 : DOUBLE_2);
        pop(first);
    }

    /** Pushes a descriptor type, a long or double as two words. */
    final void pushType(int type) {
        if (type == LONG || type == DOUBLE) {
            pushPair(type);
        } else {
            push(type);
        }
    }

    final void popType(int type) {
        if (type == LONG || type == DOUBLE) {
            popPair(type);
        } else {
            pop(type);
        }
    }

    final int useLocal(int index, int expected) {
        if (index < 0 || index >= maxLocals) {
            throw fail(5);
        }
        int type = locals[index];
        if (type != expected && !isAssignable(type, expected)) {
            throw fail(6);
        }
        return type;
    }

    final void storeLocal(int index, int type) {
        if (index < 0 || index >= maxLocals) {
            throw fail(5);
        }
        int old = locals[index];
        if (old == LONG || old == DOUBLE) {
            if (index + 1 >= maxLocals) {
                throw fail(5);
            }
            locals[index + 1] = TOP;
        } else if (old == LONG_2 || old == DOUBLE_2) {
            if (index < 1) {
                throw fail(7);
            }
            locals[index - 1] = TOP;
        }
        locals[index] = type;
    }

    final void storePair(int index, int first) {
        storeLocal(index + 1, first == LONG ? LONG_2 : DOUBLE_2);
        storeLocal(index, first);
    }

    /** Replaces every occurrence of a type in the stack and the locals. */
    final void replaceType(int from, int to) {
        for (int i = 0; i < stackDepth; i++) {
            if (stack[i] == from) {
                stack[i] = to;
            }
        }
        for (int i = 0; i < maxLocals; i++) {
            if (locals[i] == from) {
                locals[i] = to;
            }
        }
    }
}
