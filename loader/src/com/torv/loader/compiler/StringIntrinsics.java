package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;

/**
 * Calls of java.lang.String.length() and charAt(int) compiled inline (and
 * of the class's own read(int), charAt without its check). The
 * class is final and its fields have a fixed layout (value +12, offset +16,
 * count +20; character i at value + offset + 2i, value 0 for a string of the
 * image whose offset is absolute), so the call becomes a few loads:
 *
 * <pre>
 * length()      the receiver's null check; ldr u, [s, #20]
 * charAt(i)     s and i in whatever registers hold them, the null check, t a scratch register;
 *               ldr t, [s, #20]; cmp t, i; movls r0, s; movls r1, i; blls String.charAt
 *               ldr t, [s, #12]; add t, t, i, lsl #1; ldr u, [s, #16]; ldrh u, [t, u]
 * </pre>
 *
 * No check is left where the index is known to be in range (the pair of
 * string and index in the check caches: checked before in the block, or a
 * loop counted up to the string's length, held in a local or called in the
 * loop's test, LoopRegions). In a loop that holds the string's value and
 * offset in r2 and r3 (HeldStringFields), the character's four
 * instructions are two: add u, r2, i, lsl #1; ldrh u, [u, r3].
 *
 * An index out of range calls the method itself with the arguments of the
 * call (moved only on that path), which throws: the exception and its
 * trace (String.charAt, then the caller at the call) are those of the call
 * it replaces. That call never returns, so the values in scratch registers
 * stay where they are: its reference map, like a trap's, holds the homes
 * and what is in callee-saved registers. For read, whose callers pass only
 * indexes in range, the call keeps whatever the method does with one that
 * is not. The sequence is no longer than the one that placed the arguments
 * as for a call, so the code estimate needs nothing more.
 */
final class StringIntrinsics {
    static final int VALUE = 12;
    static final int OFFSET = 16;
    private static final int COUNT = 20;

    private final Compiler compiler;
    private int stringClass;
    private int lengthName;
    private int charAtName;
    private int readName;
    private int lengthSignature;
    private int charAtSignature;

    StringIntrinsics(Compiler compiler) {
        this.compiler = compiler;
    }

    /** Looks the names up once per class (0 while a name is not in the tables). */
    void prepare(SignatureCodec decoder) {
        stringClass = ClassRegistry.findClass("java.lang.String", true);
        lengthName = SymbolTable.methodNames().lookup("length", false);
        charAtName = SymbolTable.methodNames().lookup("charAt", false);
        readName = SymbolTable.methodNames().lookup("read", false);
        lengthSignature = decoder.encode("()I");
        charAtSignature = decoder.encode("(I)C");
    }

    /**
     * Whether the method reference at index of pool names String.length(),
     * read from its names without resolving it: the class is final and
     * the only one of that name, so the call is that method.
     */
    boolean isLengthReference(ConstantPool pool, int index) {
        return namesStringMethod(pool, index, lengthName, lengthSignature);
    }

    /**
     * Whether the method reference at index of pool names String.charAt(int)
     * or the class's own read(int), as isLengthReference.
     */
    boolean isCharAtReference(ConstantPool pool, int index) {
        // namesStringMethod for the two names with the pool's entries read once, their tags in line.
        if (stringClass == 0 || charAtName == 0 && readName == 0 || pool == null) {
            return false;
        }
        byte[] tags = pool.tags;
        int count = pool.count;
        if (index <= 0 || index >= count || tags[index] != ConstantPool.METHODREF) {
            return false;
        }
        int reference = pool.values[index];
        int cls = reference >>> 16;
        int nameAndType = reference & 0xFFFF;
        if (cls <= 0 || cls >= count || tags[cls] != ConstantPool.CLASS
                || nameAndType <= 0 || nameAndType >= count || tags[nameAndType] != ConstantPool.NAME_AND_TYPE) {
            return false;
        }
        int ids = pool.values[nameAndType];
        int named = ids >>> 16;
        return (charAtName != 0 && MemberLookup.sameId(named, charAtName) || readName != 0 && MemberLookup.sameId(named, readName))
                && MemberLookup.sameId(ids, charAtSignature) && "java.lang.String".equals(pool.className(cls));
    }

    private boolean namesStringMethod(ConstantPool pool, int index, int name, int signature) {
        if (stringClass == 0 || name == 0 || pool == null || pool.tag(index) != ConstantPool.METHODREF) {
            return false;
        }
        int reference = pool.values[index];
        int cls = reference >>> 16;
        int nameAndType = reference & 0xFFFF;
        if (pool.tag(cls) != ConstantPool.CLASS || pool.tag(nameAndType) != ConstantPool.NAME_AND_TYPE) {
            return false;
        }
        int ids = pool.values[nameAndType];
        return MemberLookup.sameId(ids >>> 16, name) && MemberLookup.sameId(ids, signature)
                && "java.lang.String".equals(pool.className(cls));
    }

    /** Compiles a call of m inline when it is one of them; returns whether it did. */
    boolean expand(MethodInfo m) {
        if (isLength(m)) {
            length();
            return true;
        }
        if (isCharAt(m)) {
            charAt(m);
            return true;
        }
        return false;
    }

    /** Whether a call of m is compiled inline. */
    boolean isInline(MethodInfo m) {
        return isLength(m) || isCharAt(m);
    }

    private boolean isLength(MethodInfo m) {
        return m.cls == stringClass && stringClass != 0 && lengthName != 0 && MemberLookup.sameId(m.nameId, lengthName)
                && MemberLookup.sameId(m.signatureId, lengthSignature);
    }

    private boolean isCharAt(MethodInfo m) {
        return m.cls == stringClass && stringClass != 0
                && (charAtName != 0 && MemberLookup.sameId(m.nameId, charAtName)
                || readName != 0 && MemberLookup.sameId(m.nameId, readName))
                && MemberLookup.sameId(m.signatureId, charAtSignature);
    }

    private void length() {
        OperandStack stack = compiler.stack;
        stack.pop(1);
        int s = stack.depth;
        compiler.peekStore();
        int r = stack.entryRegister(s);
        stack.nullCheck(s, r);
        int u = stack.resultRegister(s);
        ArmAssembler.transfer(ArmEncoder.LDR, u, r, COUNT);
        stack.pushRegister(OperandStack.INT, u);
        compiler.loops.noteStringLength(compiler.pc);
    }

    private void charAt(MethodInfo m) {
        OperandStack stack = compiler.stack;
        stack.pop(2);
        int s = stack.depth;
        compiler.peekStore();
        int r = stack.entryRegister(s);
        int i = stack.entryRegister(s + 1);
        stack.nullCheck(s, r);
        int stringKey = stack.origin[s];
        int indexKey = stack.kind[s + 1] == OperandStack.CONSTANT ? 0 : stack.origin[s + 1];
        boolean held = compiler.heldStrings.holds(stringKey);
        boolean checked = stringKey != 0 && indexKey != 0 && stack.caches.hasPair(stringKey, indexKey);
        int t = held && checked ? -1 : stack.temporary(-1);
        if (!checked) {
            ArmAssembler.transfer(ArmEncoder.LDR, t, r, COUNT);
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, t, i);
            placeArguments(r, i, t);
            compiler.frame.recordMap(s);
            m.code = BackEnd.branch(ArmEncoder.LS, true, m.code, MemberLookup.isImageClass(m.cls));
            // After read, whose call returns, the index is not known to be in range.
            if (stringKey != 0 && indexKey != 0 && MemberLookup.sameId(m.nameId, charAtName)) {
                stack.caches.addPair(stringKey, indexKey);
            } else if (held) {
                compiler.heldStrings.reloadAfterCall();
            }
        }
        if (held) {
            // The string's fields are in the registers of HeldStringFields for the whole loop.
            int u = stack.resultRegister(s);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, HeldStringFields.VALUE_REGISTER, i,
                    ArmEncoder.LSL, 1);
            ArmAssembler.transferHalfRegister(ArmEncoder.LDRH, u, u, HeldStringFields.OFFSET_REGISTER, true);
            if (t >= 0) {
                stack.releaseTemporary(t);
            }
            stack.pushRegister(OperandStack.INT, u);
            return;
        }
        ArmAssembler.transfer(ArmEncoder.LDR, t, r, VALUE);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, t, t, i, ArmEncoder.LSL, 1);
        int u = stack.resultRegister(s);
        ArmAssembler.transfer(ArmEncoder.LDR, u, r, OFFSET);
        ArmAssembler.transferHalfRegister(ArmEncoder.LDRH, u, t, u, true);
        stack.releaseTemporary(t);
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * movls r0, string; movls r1, index, as a parallel move (through spare,
     * a register neither of them is in, when they are crossed). Only the
     * path to the call that throws takes them, so they may overwrite
     * anything.
     */
    private static void placeArguments(int string, int index, int spare) {
        if (index == ArmEncoder.R0) {
            if (string == ArmEncoder.R1) {
                moveIfLower(spare, ArmEncoder.R0);
                moveIfLower(ArmEncoder.R0, ArmEncoder.R1);
                moveIfLower(ArmEncoder.R1, spare);
                return;
            }
            moveIfLower(ArmEncoder.R1, ArmEncoder.R0);
            moveIfLower(ArmEncoder.R0, string);
            return;
        }
        moveIfLower(ArmEncoder.R0, string);
        moveIfLower(ArmEncoder.R1, index);
    }

    /** movls rd, rm, nothing when they are the same. */
    private static void moveIfLower(int rd, int rm) {
        if (rd != rm) {
            ArmAssembler.dataRegister(ArmEncoder.LS, ArmEncoder.MOV, rd, 0, rm);
        }
    }
}
