package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * A call of Vector.elementAt(int), the one read of the collection that
 * MIDlets make in every loop, answered in line when the receiver is
 * exactly a Vector (for a dispatched call), its monitor is free and the
 * index lies below both the element count and the array's length;
 * anything else makes the call:
 *
 * <pre>
 * r0 = receiver (null-checked), r1 = index, ip = the receiver's type block
 * ldr lr, =Vector's type block; cmp ip, lr; bne call
 * ldr r2, [r0, #lock]; cmp r2, #0; bne call
 * ldr r2, [r0, #elementCount]; cmp r1, r2; bhs call
 * ldr r2, [r0, #elementData]; ldr r3, [r2, #length]; cmp r1, r3; bhs call
 * add r2, r2, r1, lsl #2; ldr r0, [r2, #elements]; b done
 * call: (the virtual call); done:
 * </pre>
 *
 * The method is synchronized, and the free lock word is what keeps the
 * in-line read equal to it: green threads switch only at preemption points
 * and the sequence has none, so no other thread can run between the test
 * and the load, and a monitor held by any thread, this one included, sends
 * the read through the method. ip keeps the type block for the call;
 * r2 and r3 carry no argument of this call and no live value across it.
 * Subclasses (Stack, a suite's own) fail the exact type test. A failing
 * index takes the call too, so its exception and stack trace are the
 * method's.
 */
final class VectorIntrinsics {
    private static final int INVOKEVIRTUAL_OP = 0xb6;

    /** What the in-line read adds to a call of elementAt(int): seventeen instructions and a literal. */
    static final int GUARD_BYTES = 18 * 4;

    private final Compiler compiler;
    private int vectorClass;
    private int countOffset;
    private int dataOffset;
    private int elementAtName;
    private int elementAtSignature;

    VectorIntrinsics(Compiler compiler) {
        this.compiler = compiler;
    }

    /** Looks the class, its fields and the method's ids up once per class (vectorClass 0 while any is missing). */
    void prepare(SignatureCodec decoder) {
        vectorClass = 0;
        int cls = ClassRegistry.findClass("java.util.Vector", true);
        elementAtName = SymbolTable.methodNames().lookup("elementAt", false);
        elementAtSignature = decoder.encode("(I)Ljava.lang.Object;");
        if (cls == 0 || elementAtName == 0) {
            return;
        }
        countOffset = fieldOffset(cls, "elementCount", "I");
        dataOffset = fieldOffset(cls, "elementData", "[Ljava.lang.Object;");
        if (countOffset > 0 && dataOffset > 0) {
            vectorClass = cls;
        }
    }

    /** The offset of an instance field of cls within the reach of one load, else -1. */
    private static int fieldOffset(int cls, String name, String descriptor) {
        int nameId = SymbolTable.fieldNames().lookup(name, false);
        int typeId = FieldInfo.typeIdOf(descriptor);
        if (nameId == 0 || typeId == 0) {
            return -1;
        }
        // By its ids: a finished image class keeps its fields as rows, a class being built as records.
        FieldInfo f = MemberLookup.declaredField(cls, nameId, typeId);
        if (f == null || (f.flags & ObjectLayout.ACC_STATIC) != 0 || f.offset <= 0 || f.offset >= 4096) {
            return -1;
        }
        return f.offset;
    }

    private boolean applies(MethodInfo m) {
        return vectorClass != 0 && m.cls == vectorClass
                && MemberLookup.sameId(m.nameId, elementAtName)
                && MemberLookup.sameId(m.signatureId, elementAtSignature);
    }

    /**
     * Before the call of m, with the receiver in r0 (null-checked) and the
     * index in r1, and for a virtual call (dispatched) the receiver's type
     * block in ip: the in-line read with its result in r0 and a branch to
     * the label returned, to be bound after the call; 0 (nothing emitted)
     * for any other method. A call the builder made direct (no class of a
     * closed image overrides elementAt) needs no type test: whatever the
     * receiver's class, the method is Vector's.
     */
    int emitRead(MethodInfo m, boolean dispatched) {
        if (!applies(m)) {
            return 0;
        }
        int lr = ArmEncoder.LR;
        int r0 = ArmEncoder.R0;
        int r1 = ArmEncoder.R1;
        // ip must reach the call unchanged (it holds the type block the dispatch reads); r2 and r3 are free.
        int t = ArmEncoder.R2;
        int u = ArmEncoder.R3;
        int call = compiler.newLocalLabel();
        if (dispatched) {
            InlineTypeChecks.loadTypeBlock(lr, vectorClass);
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.IP, lr);
            compiler.branchToLocal(ArmEncoder.NE, call);
        }
        ArmAssembler.transfer(ArmEncoder.LDR, t, r0, ObjectLayout.LOCK_WORD);
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, t, 0);
        compiler.branchToLocal(ArmEncoder.NE, call);
        ArmAssembler.transfer(ArmEncoder.LDR, t, r0, countOffset);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, r1, t);
        compiler.branchToLocal(ArmEncoder.HS, call);
        ArmAssembler.transfer(ArmEncoder.LDR, t, r0, dataOffset);
        ArmAssembler.transfer(ArmEncoder.LDR, u, t, ObjectLayout.ARRAY_LENGTH);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, r1, u);
        compiler.branchToLocal(ArmEncoder.HS, call);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, t, t, r1, ArmEncoder.LSL, 2);
        ArmAssembler.transfer(ArmEncoder.LDR, r0, t, ObjectLayout.ARRAY_ELEMENTS);
        int done = compiler.newLocalLabel();
        compiler.branchToLocal(ArmEncoder.AL, done);
        compiler.bindLocal(call);
        return done;
    }

    /** Whether an invokevirtual's name and type ids, packed as the constant pool packs them, name elementAt(int). */
    /** The ids isElementAt answers true for, -1 when none (the ids are two halves). */
    int elementAtIds() {
        return vectorClass != 0 ? (elementAtName & 0xFFFF) << 16 | elementAtSignature & 0xFFFF : -1;
    }

    boolean isElementAt(int ids) {
        return vectorClass != 0 && ids == ((elementAtName & 0xFFFF) << 16 | elementAtSignature & 0xFFFF);
    }
}
