package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.vm.classes.SignatureCodec;

/**
 * Loads and stores of one value of a type at an address [base, #offset]
 * that the translator computed (an element, a field, a static): each width
 * with its instruction (LDRB, LDRSB, LDRH, LDRSH, LDR, and LDMIA or STMIA
 * for the two words of a long or double), a far offset first added into a
 * temporary base so that what remains fits the instruction's offset.
 */
final class ValueAccess {
    private final OperandStack stack;

    /** Where the last computed address is: a base register and an offset. */
    private int base;
    private int offset;

    ValueAccess(OperandStack stack) {
        this.stack = stack;
    }

    /** The address of the accesses that follow. */
    void at(int baseRegister, int byteOffset) {
        base = baseRegister;
        offset = byteOffset;
    }

    /**
     * Makes [base, #offset] reachable by an access of this width: a far
     * offset is added into a temporary base first, so that what remains fits.
     */
    private void reach(int typeCode, boolean signedLoad) {
        int log = ObjectTranslator.sizeLog(typeCode);
        int limit = log == 3 ? 0 : log == 1 || log == 0 && signedLoad ? 255 : 4095;
        if (offset >= 0 && offset <= limit) {
            return;
        }
        int near = limit == 0 ? 0 : offset & limit;
        int t = stack.temporary(base);
        ArmAssembler.addImmediate(t, base, offset - near);
        base = t;
        offset = near;
    }

    /** Loads a single-word value of a type from [base, #offset]. */
    void load(int typeCode, boolean signedBytes, int rd) {
        boolean signed = typeCode == SignatureCodec.BYTE || typeCode == SignatureCodec.BOOLEAN && signedBytes;
        reach(typeCode, signed);
        switch (typeCode) {
        case SignatureCodec.BOOLEAN:
        case SignatureCodec.BYTE:
            if (signed) {
                ArmAssembler.transferHalf(ArmEncoder.LDRSB, rd, base, offset);
            } else {
                ArmAssembler.transfer(ArmEncoder.LDRB, rd, base, offset);
            }
            break;
        case SignatureCodec.CHAR:
            ArmAssembler.transferHalf(ArmEncoder.LDRH, rd, base, offset);
            break;
        case SignatureCodec.SHORT:
            ArmAssembler.transferHalf(ArmEncoder.LDRSH, rd, base, offset);
            break;
        default:
            ArmAssembler.transfer(ArmEncoder.LDR, rd, base, offset);
            break;
        }
    }

    /** Stores a single-word value of a type to [base, #offset]. */
    void store(int typeCode, int rs) {
        reach(typeCode, false);
        switch (ObjectTranslator.sizeLog(typeCode)) {
        case 0:
            ArmAssembler.transfer(ArmEncoder.STRB, rs, base, offset);
            break;
        case 1:
            ArmAssembler.transferHalf(ArmEncoder.STRH, rs, base, offset);
            break;
        default:
            ArmAssembler.transfer(ArmEncoder.STR, rs, base, offset);
            break;
        }
    }

    /** Loads the long or double at [base, #offset] and pushes its two words. */
    void loadPair(int typeCode, int slot) {
        reach(typeCode, false);
        int a = stack.temporary(-1);
        int b = stack.temporary(a);
        int low = Math.min(a, b);
        int high = Math.max(a, b);
        ArmAssembler.transferMultiple(ArmEncoder.LDMIA, base, 1 << low | 1 << high);
        stack.depth = slot;
        stack.pushRegister(typeCode, low);
        stack.pushRegister(typeCode == OperandStack.LONG ? OperandStack.LONG_HIGH : OperandStack.DOUBLE_HIGH, high);
    }

    /**
     * Stores the long or double of slots s, s + 1 to [base, #offset]; a pair
     * held in descending register order is exchanged around the store.
     */
    void storePair(int typeCode, int s) {
        int low = stack.entryRegister(s);
        int high = stack.entryRegister(s + 1);
        if (low == high) {
            high = stack.temporary(low);
            ArmAssembler.move(high, low);
        }
        reach(typeCode, false);
        boolean exchanged = low > high;
        if (exchanged) {
            exchange(low, high);
        }
        ArmAssembler.transferMultiple(ArmEncoder.STMIA, base, 1 << low | 1 << high);
        if (exchanged) {
            exchange(low, high);
        }
    }

    private static void exchange(int a, int b) {
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.EOR, a, a, b);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.EOR, b, b, a);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.EOR, a, a, b);
    }
}
