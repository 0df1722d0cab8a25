package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.layout.ObjectLayout;

/**
 * aastore with its commonest cases in line: a null value, a value whose
 * class is exactly the array's element class, and any value in an array of
 * Object. Then only the bounds check and the store are left; every other
 * value calls the runtime's store check as before (which tests, stores and
 * raises), under the map the call's placement recorded. The array's null
 * check comes first and the type test before the bounds test, in the
 * runtime's order, so each exception is the one the runtime would raise.
 *
 * <pre>
 * r0 = array (null-checked), r1 = index, r2 = value     (placed as for the call)
 * ldr lr, =Object's class
 * cmp r2, #0; ldrne ip, [r0]; ldrne ip, [ip, #class]; ldrne ip, [ip, #superclass]
 * cmpne ip, lr; ldrne ip, [ip, #type block]; ldrne lr, [r2]; cmpne ip, lr
 * bne slow
 * ldr ip, [r0, #12]; cmp ip, r1; blls the bounds trap
 * add ip, r0, r1, lsl #2; str r2, [ip, #16]; b done
 * slow: bl VM.arrayStoreCheck
 * done:
 * </pre>
 */
final class InlineArrayStores {
    /**
     * What one store may emit beyond the code estimate's allowance for its
     * byte: the sequence above with its literal (18 words), the placement
     * of its three operands and the array's null check (up to 6 more).
     */
    static final int EXCESS_BYTES = 24 * 4 - BackEnd.BYTES_PER_BYTECODE_BYTE;

    private InlineArrayStores() {
    }

    /** ldrne rd, [rn, #offset]. */
    private static void loadIfNotEqual(int rd, int rn, int offset) {
        int word = ArmEncoder.loadStore(ArmEncoder.LDR, rd, rn, ArmOperand.offset(offset));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | ArmEncoder.NE << 28);
    }

    /** The store of the array, index and value on top of the stack. */
    static void emit(Compiler compiler) {
        OperandStack stack = compiler.stack;
        int objectClass = compiler.wrappers.objectClass();
        stack.pop(3);
        stack.prepareCall(3, true);
        if (objectClass == 0) {
            CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.ARRAY_STORE_CHECK);
            return;
        }
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        int r0 = ArmEncoder.R0;
        int r1 = ArmEncoder.R1;
        int r2 = ArmEncoder.R2;
        BackEnd.loadLiteral(lr, objectClass, BackEnd.LITERAL_OBJECT);
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, r2, 0);
        loadIfNotEqual(ip, r0, ObjectLayout.TYPE_BLOCK);
        loadIfNotEqual(ip, ip, ObjectLayout.TB_CLASS);
        loadIfNotEqual(ip, ip, ObjectLayout.CLASS_SUPERCLASS);
        ArmAssembler.dataRegister(ArmEncoder.NE, ArmEncoder.CMP, 0, ip, lr);
        loadIfNotEqual(ip, ip, ObjectLayout.CLASS_TYPE_BLOCK);
        loadIfNotEqual(lr, r2, ObjectLayout.TYPE_BLOCK);
        ArmAssembler.dataRegister(ArmEncoder.NE, ArmEncoder.CMP, 0, ip, lr);
        int slow = compiler.newLocalLabel();
        int done = compiler.newLocalLabel();
        compiler.branchToLocal(ArmEncoder.NE, slow);
        ArmAssembler.transfer(ArmEncoder.LDR, ip, r0, ObjectLayout.ARRAY_LENGTH);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ip, r1);
        compiler.frame.recordMap(stack.depth);
        CompiledFrame.callEntry(ArmEncoder.LS, RuntimeEntries.TRAP_ARRAY_INDEX);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, ip, r0, r1, ArmEncoder.LSL, 2);
        ArmAssembler.transfer(ArmEncoder.STR, r2, ip, ObjectLayout.ARRAY_ELEMENTS);
        compiler.branchToLocal(ArmEncoder.AL, done);
        compiler.bindLocal(slow);
        compiler.frame.recordMap(stack.depth);
        CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.ARRAY_STORE_CHECK);
        compiler.bindLocal(done);
    }
}
