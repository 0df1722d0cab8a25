package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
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
 * charAt(i)     arguments placed as for the call (s in r0, i in r1), the null check;
 *               ldr ip, [r0, #20]; cmp ip, r1; blls String.charAt
 *               ldr ip, [r0, #12]; ldr r2, [r0, #16]; add ip, ip, r2;
 *               add ip, ip, r1, lsl #1; ldrh r0, [ip]
 * </pre>
 *
 * An index out of range calls the method itself, which throws: the
 * exception, its trace (String.charAt, then the caller at the call) and the
 * reference map are those of the call it replaces. For read, whose callers
 * pass only indexes in range, the call keeps whatever the method does
 * with one that is not.
 */
final class StringIntrinsics {
    private static final int VALUE = 12;
    private static final int OFFSET = 16;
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
    }

    private void charAt(MethodInfo m) {
        OperandStack stack = compiler.stack;
        stack.pop(2);
        stack.prepareCall(2, true);
        int ip = ArmEncoder.IP;
        ArmAssembler.transfer(ArmEncoder.LDR, ip, ArmEncoder.R0, COUNT);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ip, ArmEncoder.R1);
        m.code = BackEnd.branch(ArmEncoder.LS, true, m.code, MemberLookup.isImageClass(m.cls));
        ArmAssembler.transfer(ArmEncoder.LDR, ip, ArmEncoder.R0, VALUE);
        ArmAssembler.transfer(ArmEncoder.LDR, ArmEncoder.R2, ArmEncoder.R0, OFFSET);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.ADD, ip, ip, ArmEncoder.R2);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, ip, ip, ArmEncoder.R1, ArmEncoder.LSL, 1);
        ArmAssembler.transferHalf(ArmEncoder.LDRH, ArmEncoder.R0, ip, 0);
        stack.pushRegister(OperandStack.INT, ArmEncoder.R0);
    }
}
