package com.torv.loader.verify;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.link.Linker;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.layout.ObjectLayout;

/**
 * The instructions that name members: field access, the four invokes with
 * the constructor rules, and new. Member references are resolved only to
 * learn whether a protected member of another package is used; one that
 * cannot be resolved is left to the trap of compiled code.
 */
final class MemberChecks {
    private final Verifier v;
    /** Argument types of the method being invoked, first argument first. */
    private int[] arguments = new int[16];

    MemberChecks(Verifier verifier) {
        v = verifier;
    }

    // --- fields ----------------------------------------------------------------

    void field(int op, int pc) {
        int index = Bytecodes.half(v.code, pc + 1);
        ConstantPool pool = v.constantPool;
        if (pool.tag(index) != ConstantPool.FIELDREF) {
            throw v.fail(39);
        }
        int reference = pool.values[index];
        int nameAndType = pool.values[reference & 0xFFFF];
        int fieldType = VerifierState.descriptorType((short) nameAndType);
        switch (op) {
        case 0xb2: // getstatic
            v.pushType(fieldType);
            return;
        case 0xb3: // putstatic
            v.popType(fieldType);
            return;
        case 0xb4: // getfield
            v.pop(ownerType(index, reference >>> 16));
            v.pushType(fieldType);
            return;
        default: // putfield
            v.popType(fieldType);
            if (v.stackDepth > 0 && v.stack[v.stackDepth - 1] == VerifierState.UNINIT_THIS) {
                int cls = v.classConstant(reference >>> 16);
                if (cls != v.currentClass
                        || MemberLookup.declaredField(cls, nameAndType >>> 16, (short) nameAndType) == null) {
                    throw v.fail(44);
                }
                v.popCategory1();
                return;
            }
            v.pop(ownerType(index, reference >>> 16));
        }
    }

    /** The type a field's object is popped as: the current class for a protected field of another package. */
    private int ownerType(int index, int classIndex) {
        int cls = v.classConstant(classIndex);
        FieldInfo f = null;
        try {
            f = v.constantPool.resolveField(index, 0);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            // Left to the trap of compiled code.
        }
        if (f != null && (f.flags & ObjectLayout.ACC_PROTECTED) != 0 && !samePackage(f.cls, v.currentClass)) {
            return v.currentClass;
        }
        return cls;
    }

    // --- invokes ---------------------------------------------------------------

    void invoke(int op, int pc) {
        int index = Bytecodes.half(v.code, pc + 1);
        ConstantPool pool = v.constantPool;
        int tag = pool.tag(index);
        if (tag != ConstantPool.METHODREF && tag != ConstantPool.INTERFACE_METHODREF) {
            throw v.fail(20);
        }
        CallFlag.mark(v.method);
        int reference = pool.values[index];
        int nameAndType = pool.values[reference & 0xFFFF];
        int nameId = nameAndType >>> 16;
        v.invokeSignature = (short) nameAndType;
        int count = decodeArguments(v.invokeSignature);
        int slots = 0;
        for (int i = count - 1; i >= 0; i--) {
            v.popType(arguments[i]);
            slots += arguments[i] == VerifierState.LONG || arguments[i] == VerifierState.DOUBLE ? 2 : 1;
        }
        boolean init = v.isInit(nameId);
        if (init && op != Bytecodes.INVOKESPECIAL) {
            throw v.fail(23);
        }
        if (op == Bytecodes.INVOKESPECIAL && init) {
            constructorCall(pc, v.classConstant(reference >>> 16));
        } else if (op != Bytecodes.INVOKESTATIC) {
            int methodClass = v.classConstant(reference >>> 16);
            if (op == Bytecodes.INVOKEINTERFACE) {
                v.pop(methodClass);
                if ((v.code[pc + 3] & 0xFF) != slots + 1) {
                    throw v.fail(36);
                }
                if (v.code[pc + 4] != 0) {
                    throw v.fail(35);
                }
            } else {
                if (op == Bytecodes.INVOKESPECIAL && !isCurrentOrSuperclass(methodClass)) {
                    throw v.fail(37);
                }
                v.pop(receiverType(index, op, methodClass));
            }
        }
        if (v.invokeResult != 0) {
            v.pushType(v.invokeResult);
        }
    }

    /** Decodes the invoked signature's argument types into arguments and its result into invokeResult. */
    private int decodeArguments(int signature) {
        SignatureCodec decoder = v.decoder;
        decoder.start(signature);
        int count = 0;
        int pending = decoder.next();
        for (int next = decoder.next(); next != SignatureCodec.END && pending != SignatureCodec.END;
                next = decoder.next()) {
            if (count == arguments.length) {
                int[] longer = new int[2 * count];
                System.arraycopy(arguments, 0, longer, 0, count);
                arguments = longer;
            }
            arguments[count++] = VerifierState.descriptorType(pending);
            pending = next;
        }
        v.invokeResult = pending == 0 || pending == SignatureCodec.END ? 0 : VerifierState.descriptorType(pending);
        return count;
    }

    private void constructorCall(int pc, int methodClass) {
        int receiver = v.popCategory1();
        if (VerifierState.isUninitialized(receiver)) {
            int site = (receiver - 17) >> 4;
            if (site > v.code.length - 3 || (v.code[site] & 0xFF) != Bytecodes.NEW) {
                throw v.fail(24);
            }
            int created = v.classConstant(Bytecodes.half(v.code, site + 1));
            if (created != methodClass) {
                throw v.fail(38);
            }
            v.replaceType(receiver, created);
        } else if (receiver == VerifierState.UNINIT_THIS) {
            boolean ownOrSuper = methodClass == v.currentClass
                    || methodClass == MemberLookup.superclassOf(v.currentClass);
            if (!ownOrSuper || v.thisUninit == 0 || v.isProtected(pc)) {
                throw v.fail(38);
            }
            v.thisUninit = 0;
            v.replaceType(VerifierState.UNINIT_THIS, v.currentClass);
        } else {
            throw v.fail(25);
        }
    }

    private boolean isCurrentOrSuperclass(int cls) {
        for (int c = v.currentClass; c != 0; c = MemberLookup.superclassOf(c)) {
            if (c == cls) {
                return true;
            }
        }
        return false;
    }

    /** The type a receiver is popped as: the current class for a protected method of another package. */
    private int receiverType(int index, int op, int methodClass) {
        MethodInfo m = null;
        try {
            m = v.constantPool.resolveMethod(index, op == Bytecodes.INVOKESPECIAL ? Linker.INVOKE_SPECIAL : 0);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            // Left to the trap of compiled code.
        }
        if (m != null && (m.flags & ObjectLayout.ACC_PROTECTED) != 0 && !samePackage(m.cls, v.currentClass)) {
            return v.currentClass;
        }
        return methodClass;
    }

    // --- new -------------------------------------------------------------------

    void newObject(int pc) {
        int index = Bytecodes.half(v.code, pc + 1);
        v.classConstant(index);
        if (v.constantPool.className(index).startsWith("[")) {
            throw v.fail(11);
        }
        v.push(16 * pc + 17);
        v.markNew(pc);
    }

    /** Packages are compared by the class names up to their last '.', array classes by their element classes. */
    static boolean samePackage(int a, int b) {
        return packageOf(a).equals(packageOf(b));
    }

    private static String packageOf(int cls) {
        while ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_ARRAY) != 0) {
            cls = MemberLookup.superclassOf(cls);
        }
        String name = ClassRegistry.nameOf(cls);
        if (name == null) {
            return "";
        }
        int dot = name.lastIndexOf('.');
        return dot < 0 ? "" : name.substring(0, dot);
    }
}
