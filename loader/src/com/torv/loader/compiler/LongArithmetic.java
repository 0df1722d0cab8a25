package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;

/**
 * The long operations that fit a few instructions, in line instead of a
 * helper call: ladd, lsub, lmul, lneg, land, lor, lxor, the shifts by a
 * constant amount and lcmp. A long is a pair of slots, low word first; the
 * result goes into two fresh scratch registers, so no operand register is
 * written before it has been read. ldiv and lrem by a constant other than
 * 0, +-1 and +-2^n call the helpers that multiply by its reciprocal
 * ({@link DivisionMagic}), with the multiplier in r2:r3; by any other value
 * (whose zero raises from the helper's frame) they call ldiv and lrem, and
 * the shifts by a computed amount call their helpers too.
 *
 * Notation of the comments: hL:hH the left operand's words, vL:vH the
 * right one's, uL:uH the result's.
 */
final class LongArithmetic {
    // Data-processing op bytes (opcode x 2 + S) the encoder has no name for.
    private static final int RSBS = 7;
    private static final int ADC = 10;
    private static final int SBC = 12;
    private static final int RSC = 14;

    /**
     * Code bytes an operation emits at most beyond the estimate's allowance
     * per bytecode byte, counted by the walk that finds the loops: lcmp's
     * seven instructions, lmul's three and a shift's three, with room for
     * the two result registers' spills; and the divisions by a constant,
     * the int ones (IntArithmetic's) too, whichever code the divisor gets.
     */
    static int excessBytes(int op) {
        switch (op) {
        case 0x94: // lcmp
            return 26;
        case 0x6c: // idiv
        case 0x70: // irem
            // The multiplier's load, smull, the correction, the shift and the
            // rounding; for irem -k's load and mla: 36 bytes against the 20
            // that the shortest constant and the operation allow.
            return 24;
        case 0x6d: // ldiv
        case 0x71: // lrem
            // The shift count's load beside the multiplier's words; for lrem
            // also the divisor's two words pushed.
            return 28;
        case 0x69: // lmul
        case 0x79: // lshl
        case 0x7b: // lshr
        case 0x7d: // lushr
            return 10;
        case 0x61: // ladd
        case 0x65: // lsub
        case 0x75: // lneg
        case 0x7f: // land
        case 0x81: // lor
        case 0x83: // lxor
            return 6;
        default:
            return 0;
        }
    }

    private final OperandStack stack;
    /** Registers of the operation being compiled: the operands h and v, the result u (low and high words). */
    private int hL, hH, vL, vH, uL, uH;

    LongArithmetic(Compiler compiler) {
        this.stack = compiler.stack;
    }

    /** Emits op in line when it is one of the operations above; false leaves it to the helper. */
    boolean translate(int op) {
        switch (op) {
        case 0x61:
            binary(ArmEncoder.ADDS, ADC);
            return true;
        case 0x65:
            binary(ArmEncoder.SUBS, SBC);
            return true;
        case 0x7f:
            binary(ArmEncoder.AND, ArmEncoder.AND);
            return true;
        case 0x81:
            binary(ArmEncoder.ORR, ArmEncoder.ORR);
            return true;
        case 0x83:
            binary(ArmEncoder.EOR, ArmEncoder.EOR);
            return true;
        case 0x69:
            multiply();
            return true;
        case 0x75:
            negate();
            return true;
        case 0x79:
        case 0x7b:
        case 0x7d:
            return shift(op);
        case 0x94:
            compare();
            return true;
        case 0x6d:
        case 0x71:
            return divideByMultiplier(op == 0x71);
        default:
            return false;
        }
    }

    /** uL = hL lowOp vL, uH = hH highOp vH (the carry of adds and subs goes into adc and sbc). */
    private void binary(int lowOp, int highOp) {
        stack.depth -= 4;
        operands(stack.depth, 2);
        result();
        ArmAssembler.dataRegister(ArmEncoder.AL, lowOp, uL, hL, vL);
        ArmAssembler.dataRegister(ArmEncoder.AL, highOp, uH, hH, vH);
        push(uL, uH);
    }

    /**
     * The low 64 bits of the product: the full product of the low words,
     * then the two cross products added into its high word (the high words'
     * product lies above bit 63).
     */
    private void multiply() {
        stack.depth -= 4;
        operands(stack.depth, 2);
        result();
        ArmAssembler.multiplyLong(ArmEncoder.UMULL, uL, uH, hL, vL);
        // mla's destination must differ from its first factor: uH is fresh, so it does.
        ArmAssembler.multiplyAccumulate(uH, hL, vH, uH);
        ArmAssembler.multiplyAccumulate(uH, vL, hH, uH);
        push(uL, uH);
    }

    /** uL:uH = 0 - hL:hH. */
    private void negate() {
        stack.depth -= 2;
        operands(stack.depth, 1);
        result();
        ArmAssembler.dataImmediate(ArmEncoder.AL, RSBS, uL, hL, 0);
        ArmAssembler.dataImmediate(ArmEncoder.AL, RSC, uH, hH, 0);
        push(uL, uH);
    }

    /** lshl, lshr, lushr by a constant amount (taken modulo 64); false for a computed amount. */
    private boolean shift(int op) {
        int a = stack.depth - 1;
        if (stack.kind[a] != OperandStack.CONSTANT) {
            return false;
        }
        int n = stack.value[a] & 63;
        stack.depth -= 3;
        int l = stack.depth;
        if (n == 0) {
            stack.depth = l + 2;
            stack.type[l] = -OperandStack.LONG;
            stack.type[l + 1] = -OperandStack.LONG_HIGH;
            return true;
        }
        operands(l, 1);
        result();
        if (op == 0x79) {
            if (n < 32) {
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uH, 0, hH, ArmEncoder.LSL, n);
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ORR, uH, uH, hL, ArmEncoder.LSR, 32 - n);
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uL, 0, hL, ArmEncoder.LSL, n);
            } else {
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uH, 0, hL, ArmEncoder.LSL, n - 32);
                ArmAssembler.loadConstant(uL, 0);
            }
        } else {
            int type = op == 0x7b ? ArmEncoder.ASR : ArmEncoder.LSR;
            if (n < 32) {
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uL, 0, hL, ArmEncoder.LSR, n);
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ORR, uL, uL, hH, ArmEncoder.LSL, 32 - n);
                ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uH, 0, hH, type, n);
            } else {
                if (n == 32) {
                    ArmAssembler.move(uL, hH);
                } else {
                    ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uL, 0, hH, type, n - 32);
                }
                if (op == 0x7b) {
                    ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, uH, 0, hH, ArmEncoder.ASR, 31);
                } else {
                    ArmAssembler.loadConstant(uH, 0);
                }
            }
        }
        push(uL, uH);
        return true;
    }

    /**
     * ldiv or lrem by a constant k that takes a multiplier: r0:r1 = x, r2:r3
     * = the multiplier of |k|, ip = the shift (its complement for a quotient
     * by a negative k); lrem pushes |k| for the helper, which pops it. False
     * for any other divisor.
     */
    private boolean divideByMultiplier(boolean remainder) {
        int low = stack.depth - 2;
        if (stack.kind[low] != OperandStack.CONSTANT || stack.kind[low + 1] != OperandStack.CONSTANT) {
            return false;
        }
        long k = (long) stack.value[low + 1] << 32 | (stack.value[low] & 0xFFFFFFFFL);
        if (!DivisionMagic.longApplies(k)) {
            return false;
        }
        long a = k < 0 ? -k : k;
        long m = DivisionMagic.longMultiplier(a);
        int s = DivisionMagic.longShift(a);
        stack.value[low] = (int) m;
        stack.value[low + 1] = (int) (m >>> 32);
        stack.depth -= 4;
        stack.placeArguments(4);
        if (remainder) {
            ArmAssembler.loadConstant(ArmEncoder.IP, (int) a);
            ArmAssembler.loadConstant(ArmEncoder.LR, (int) (a >>> 32));
            ArmAssembler.transferMultiple(ArmEncoder.STMDB_WRITEBACK, ArmEncoder.SP,
                    1 << ArmEncoder.IP | 1 << ArmEncoder.LR);
        }
        ArmAssembler.loadConstant(ArmEncoder.IP, !remainder && k < 0 ? ~s : s);
        stack.recordCallMap();
        CompiledFrame.callEntry(ArmEncoder.AL,
                remainder ? RuntimeEntries.LREM_CONSTANT : RuntimeEntries.LDIV_CONSTANT);
        stack.pushResult(OperandStack.LONG);
        return true;
    }

    /**
     * -1, 0 or 1 as the left long is below, equal to or above the right one,
     * without a branch: the low words' unsigned answer first, then the high
     * words' signed one where they differ.
     */
    private void compare() {
        stack.depth -= 4;
        operands(stack.depth, 2);
        int u = stack.temporary(-1);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, hL, vL);
        ArmAssembler.dataImmediate(ArmEncoder.LO, ArmEncoder.MVN, u, 0, 0);
        ArmAssembler.dataImmediate(ArmEncoder.HI, ArmEncoder.MOV, u, 0, 1);
        ArmAssembler.dataImmediate(ArmEncoder.EQ, ArmEncoder.MOV, u, 0, 0);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, hH, vH);
        ArmAssembler.dataImmediate(ArmEncoder.LT, ArmEncoder.MVN, u, 0, 0);
        ArmAssembler.dataImmediate(ArmEncoder.GT, ArmEncoder.MOV, u, 0, 1);
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * hL:hH = the long in stack slots l and l + 1, and with two longs
     * vL:vH = the one in l + 2 and l + 3, each in a register.
     */
    private void operands(int l, int longs) {
        hL = stack.entryRegister(l);
        hH = stack.entryRegister(l + 1);
        if (longs == 2) {
            vL = stack.entryRegister(l + 2);
            vH = stack.entryRegister(l + 3);
        }
    }

    /** uL:uH = two fresh scratch registers for the result. */
    private void result() {
        uL = stack.temporary(-1);
        uH = stack.temporary(-1);
    }

    private void push(int low, int high) {
        stack.pushRegister(OperandStack.LONG, low);
        stack.pushRegister(OperandStack.LONG_HIGH, high);
    }
}
