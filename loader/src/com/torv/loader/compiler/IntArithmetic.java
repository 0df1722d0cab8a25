package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;

/**
 * Translation of the int operations iadd .. ixor, inline: a constant
 * operand (after commuting it to the right where the operation allows) is
 * strength-reduced into immediates, shifts and two-part splits; idiv and
 * irem by a constant other than 0, +-1 and +-2^n multiply by its
 * reciprocal ({@link DivisionMagic}), by a power of two shift, and by a
 * value (whose zero raises) call the helpers.
 *
 * Notation of the comments: h the left operand's register, v the right
 * one's, u the result register, k a constant.
 */
final class IntArithmetic {
    // Int operations, by their position in iadd .. ixor.
    static final int ADD = 0;
    static final int SUB = 1;
    static final int MUL = 2;
    static final int DIV = 3;
    static final int REM = 4;
    static final int SHL = 5;
    static final int SHR = 6;
    static final int USHR = 7;
    static final int AND = 8;
    static final int OR = 9;
    static final int XOR = 10;
    /** k - x: isub whose left operand is the constant. */
    private static final int REVERSE_SUB = 11;

    private final Compiler compiler;
    private final OperandStack stack;
    private final ValueTranslator values;
    /** Where the last iand with a constant of at least 0 ended (in which code), its result's slot and the constant. */
    private byte[] smallAndCode;
    private int smallAndEnd = -1;
    private int smallAndSlot;
    private int smallAndMask;
    /** Where the last int that set the flags was made (in which code, up to which offset, its slot, its code's end). */
    private byte[] flagsCode;
    private int flagsEnd = -1;
    private int flagsSlot;
    private int flagsPosition;

    IntArithmetic(Compiler compiler, ValueTranslator values) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.values = values;
    }

    /** iadd .. ixor (operation = position in that group). */
    void intBinary(int operation) {
        // The stack in a local, its pop in line and the two kinds read once: this runs for every int operation.
        OperandStack operands = stack;
        int l = operands.depth - 2;
        operands.depth = l;
        int r = l + 1;
        if (operands.storeHint < 0) {
            compiler.peekStore();
        }
        int[] kinds = operands.kind;
        int right = kinds[r];
        if (kinds[l] == OperandStack.CONSTANT && right != OperandStack.CONSTANT
                && (operation == ADD || operation == SUB || operation == MUL || operation >= AND)) {
            operands.exchange(l, r);
            right = OperandStack.CONSTANT;
            if (operation == SUB) {
                operation = REVERSE_SUB;
            }
        }
        if (right == OperandStack.CONSTANT) {
            constantOperation(operation, l, operands.value[r]);
        } else {
            registerOperation(operation, l, r);
        }
    }

    private void constantOperation(int operation, int l, int k) {
        switch (operation) {
        case ADD:
        case SUB: {
            int d = operation == ADD ? k : -k;
            // The origin read before the result replaces the entry; whether it keys an index is asked only
            // at the end, without a local of its own.
            int origin = stack.origin[l];
            if (d == 0) {
                keepLeft(l);
                return;
            }
            // Only an image folds an add into a facade call: elsewhere no call (and no initialisation test).
            if (compiler.imageSink && MemoryIntrinsics.foldsOffset(compiler, l, d)) {
                return;
            }
            int h = stack.entryRegister(l);
            int u = stack.resultRegister(l);
            ArmAssembler.addImmediate(u, h, d);
            stack.pushRegister(OperandStack.INT, u);
            if (origin > 0 && origin < 0x10000 && d == (short) d) {
                stack.origin[l] = origin + (d << 16);
            }
            return;
        }
        case REVERSE_SUB:
            reverseSubtract(l, k);
            return;
        case MUL:
            multiplyByConstant(l, k);
            return;
        case DIV:
        case REM:
            if (k > 1 && (k & (k - 1)) == 0) {
                if (operation == DIV) {
                    divideByPowerOfTwo(l, k);
                } else {
                    remainderByPowerOfTwo(l, k);
                }
            } else if (DivisionMagic.intApplies(k)) {
                divideByMultiplier(operation, l, k);
            } else {
                divisionHelper(operation, l);
            }
            return;
        case SHL:
        case SHR:
        case USHR:
            shiftByConstant(l, operation, k & 31);
            return;
        case AND:
            andConstant(l, k);
            if (k >= 0) {
                smallAndCode = compiler.bytecode;
                smallAndEnd = compiler.pc;
                smallAndSlot = l;
                smallAndMask = k;
            }
            return;
        case OR:
        case XOR:
            orConstant(l, operation, k);
            return;
        default:
            throw new Error();
        }
    }

    /** The result is the left operand unchanged. */
    private void keepLeft(int l) {
        stack.type[l] = -OperandStack.INT;
        stack.depth = l + 1;
    }

    /** k - x. */
    private void reverseSubtract(int l, int k) {
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        if (k == -1) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.MVN, u, 0, h);
        } else if (ArmOperand.encodeImmediate(k) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.RSB, u, h, k);
        } else {
            int part = splitPart(k);
            if (part != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.RSB, u, h, part);
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, u, u, k & ~part);
            } else {
                int t = u != h ? u : stack.temporary(h);
                ArmAssembler.loadConstant(t, k);
                ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUB, u, t, h);
            }
        }
        stack.pushRegister(OperandStack.INT, u);
    }

    private void multiplyByConstant(int l, int k) {
        if (k == 0) {
            stack.pushConstant(OperandStack.INT, 0);
            return;
        }
        if ((k & (k - 1)) == 0) {
            shiftByConstant(l, SHL, log2(k));
            return;
        }
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        int lower = k - 1;
        int upper = k + 1;
        if ((lower & (lower - 1)) == 0) {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, h, h, ArmEncoder.LSL, log2(lower));
        } else if (upper > 0 && (upper & (upper - 1)) == 0) {
            // k = 2^n - 1 (31 of the string hashes): (h << n) - h.
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.RSB, u, h, h, ArmEncoder.LSL, log2(upper));
        } else {
            int t = stack.temporary(h);
            ArmAssembler.loadConstant(t, k);
            multiply(u, h, t);
        }
        stack.pushRegister(OperandStack.INT, u);
    }

    /** mul u, h, v, keeping the result register apart from the multiplicand as the ARM requires. */
    private void multiply(int u, int h, int v) {
        if (u != h) {
            ArmAssembler.multiply(u, h, v);
        } else if (u != v) {
            ArmAssembler.multiply(u, v, h);
        } else {
            int t = stack.temporary(h);
            ArmAssembler.multiply(t, h, h);
            ArmAssembler.move(u, t);
        }
    }

    /** x / 2^n rounded toward zero: a negative dividend is first raised by 2^n - 1. */
    private void divideByPowerOfTwo(int l, int k) {
        int n = log2(k);
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        if (n == 1) {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, h, h, ArmEncoder.LSR, 31);
        } else {
            int t = stack.temporary(h);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, t, 0, h, ArmEncoder.ASR, 31);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, h, t, ArmEncoder.LSR, 32 - n);
        }
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.ASR, n);
        stack.pushRegister(OperandStack.INT, u);
    }

    /** x % 2^n: the low bits, with the sign bits of a negative dividend put back on a non-zero result. */
    private void remainderByPowerOfTwo(int l, int k) {
        int n = log2(k);
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        int t = stack.temporary(h);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, t, 0, h, ArmEncoder.ASR, 31);
        if (k <= 256) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ANDS, u, h, k - 1);
        } else {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 32 - n);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOVS, u, 0, u, ArmEncoder.LSR, 32 - n);
        }
        ArmAssembler.dataShifted(ArmEncoder.NE, ArmEncoder.ORR, u, u, t, ArmEncoder.LSL, n);
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * x / k and x % k by the signed multiplier of k: smull's high word,
     * corrected by x where the multiplier's sign differs from k's, shifted,
     * plus one when negative (toward zero); the remainder is x - q * k by
     * one mla with -k. Nothing here can raise.
     */
    private void divideByMultiplier(int operation, int l, int k) {
        int m = DivisionMagic.intMultiplier(k);
        int s = DivisionMagic.intShift(k);
        int h = stack.entryRegister(l);
        int t = stack.temporary(h);
        int q = stack.temporary(h);
        ArmAssembler.loadConstant(t, m);
        // smull's rdLo (t) and rdHi (q) differ from its rm (h); rs may be rdLo.
        ArmAssembler.multiplyLong(ArmEncoder.SMULL, t, q, h, t);
        if (k > 0 && m < 0) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.ADD, q, q, h);
        } else if (k < 0 && m > 0) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUB, q, q, h);
        }
        if (s > 0) {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, q, 0, q, ArmEncoder.ASR, s);
        }
        if (operation == DIV) {
            int u = stack.resultRegister(l);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, q, q, ArmEncoder.LSR, 31);
            stack.pushRegister(OperandStack.INT, u);
            return;
        }
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, q, q, q, ArmEncoder.LSR, 31);
        ArmAssembler.loadConstant(t, -k);
        // mla's rd differs from its rm (q, a temporary); rd may be h (x %= k in place).
        int u = stack.resultRegister(l);
        ArmAssembler.multiplyAccumulate(u, q, t, h);
        stack.pushRegister(OperandStack.INT, u);
    }

    private void shiftByConstant(int l, int operation, int n) {
        if (n == 0) {
            keepLeft(l);
            return;
        }
        if (l > 0 && foldsIntoNext(l, shiftType(operation), n)) {
            return;
        }
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, shiftType(operation), n);
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * x op (y shifted by n), where the shift (y in slot l, n 1 .. 31) is the
     * right operand of the next instruction, an iadd, isub, iand, ior or
     * ixor that only this one reaches: both become that operation with y as
     * its shifted operand, and the walk goes on after it. Not for a
     * constant x or y, which the constant forms handle.
     */
    private boolean foldsIntoNext(int l, int shift, int n) {
        byte[] code = compiler.bytecode;
        int next = compiler.pc;
        if (next >= code.length) {
            return false;
        }
        int op;
        switch (code[next] & 0xFF) {
        case 0x60:
            op = ArmEncoder.ADD;
            break;
        case 0x64:
            op = ArmEncoder.SUB;
            break;
        case 0x7e:
            op = ArmEncoder.AND;
            break;
        case 0x80:
            op = ArmEncoder.ORR;
            break;
        case 0x82:
            op = ArmEncoder.EOR;
            break;
        default:
            return false;
        }
        int x = l - 1;
        if (stack.kind[x] == OperandStack.CONSTANT || stack.kind[l] == OperandStack.CONSTANT
                || !compiler.isPlainSuccessor()) {
            return false;
        }
        compiler.pc = next + 1;
        // The result goes where the instruction after the operation wants it.
        compiler.peekStore();
        stack.depth = x;
        int h = stack.entryRegister(x);
        int v = stack.entryRegister(l);
        int u = stack.singleResultRegister(x);
        ArmAssembler.dataShifted(ArmEncoder.AL, op, u, h, v, shift, n);
        stack.pushRegister(OperandStack.INT, u);
        return true;
    }

    private static int shiftType(int operation) {
        return operation == SHL ? ArmEncoder.LSL : operation == SHR ? ArmEncoder.ASR : ArmEncoder.LSR;
    }

    private void andConstant(int l, int k) {
        if (k == -1) {
            keepLeft(l);
            return;
        }
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        int low = k + 1;
        // The S bit of the last instruction, when a test of the result against zero follows.
        int s = flagsWanted();
        if (ArmOperand.encodeImmediate(k) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.AND | s, u, h, k);
        } else if (k > 0 && (low & (low - 1)) == 0) {
            // Only the low n bits stay.
            int n = log2(low);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 32 - n);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV | s, u, 0, u, ArmEncoder.LSR, 32 - n);
        } else if (ArmOperand.encodeImmediate(~k) >= 0) {
            // One instruction, also for the low 1 to 8 bits cleared (x & -4), before the pair of shifts below.
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC | s, u, h, ~k);
        } else if (k != Integer.MIN_VALUE && ((-k) & (-k - 1)) == 0) {
            // The low n bits are cleared.
            int n = log2(-k);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSR, n);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV | s, u, 0, u, ArmEncoder.LSL, n);
        } else {
            int part = splitPart(~k);
            if (part != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC, u, h, part);
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC | s, u, u, ~k & ~part);
            } else {
                int t = stack.temporary(h);
                ArmAssembler.loadConstant(t, k);
                ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.AND | s, u, h, t);
            }
        }
        stack.pushRegister(OperandStack.INT, u);
        if (s != 0) {
            flagsSet(l);
        }
    }

    /**
     * 1 (the S bit of a data-processing op) when the next instruction is an
     * ifeq or ifne that only this one reaches: it tests the result of this
     * one, whose last instruction then sets the flags; else 0.
     */
    private int flagsWanted() {
        byte[] code = compiler.bytecode;
        int next = compiler.pc;
        if (next < code.length && ((code[next] & 0xFF) - 0x99) >>> 1 == 0 && compiler.isPlainSuccessor()) {
            return 1;
        }
        return 0;
    }

    /** Notes that the instruction just emitted set the flags by the int it wrote for slot s. */
    private void flagsSet(int s) {
        flagsCode = compiler.bytecode;
        flagsEnd = compiler.pc;
        flagsSlot = s;
        flagsPosition = BackEnd.position();
    }

    /**
     * Whether the flags hold the int of slot s against zero (Z set when it is
     * 0): it was made by the instruction just before, whose code set them and
     * ended where the code is now, and still sits in the register it set.
     */
    boolean flagsHold(int s) {
        return flagsEnd == compiler.instructionStart && flagsCode == compiler.bytecode && flagsSlot == s
                && flagsPosition == BackEnd.position() && stack.kind[s] == OperandStack.REGISTER;
    }

    private void orConstant(int l, int operation, int k) {
        if (k == 0) {
            keepLeft(l);
            return;
        }
        int op = operation == OR ? ArmEncoder.ORR : ArmEncoder.EOR;
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        if (operation == XOR && k == -1) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.MVN, u, 0, h);
        } else if (ArmOperand.encodeImmediate(k) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, op, u, h, k);
        } else {
            int part = splitPart(k);
            if (part != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, op, u, h, part);
                ArmAssembler.dataImmediate(ArmEncoder.AL, op, u, u, k & ~part);
            } else {
                int t = stack.temporary(h);
                ArmAssembler.loadConstant(t, k);
                ArmAssembler.dataRegister(ArmEncoder.AL, op, u, h, t);
            }
        }
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * Splits k into two encodable immediates with disjoint bits: returns the
     * first (a rotated byte of k), the second being k without it; 0 when k
     * has no such split.
     */
    static int splitPart(int k) {
        // The rotations in line, a call fewer each: in Java a shift counts modulo 32, so k << r | k >>> -r
        // rotates left by r, r = 0 included (k | k), and the byte goes back by the mirror rotation.
        for (int r = 0; r < 32; r += 2) {
            int part = (k << r | k >>> -r) & 0xFF;
            if (part != 0) {
                part = part >>> r | part << -r;
                if (ArmOperand.encodeImmediate(k & ~part) >= 0) {
                    return part;
                }
            }
        }
        return 0;
    }

    /** The exponent of a power of two (0x80000000 included). */
    static int log2(int powerOfTwo) {
        // The bit's place found by halving the word five times rather than by a round per place.
        int n = 0;
        int x = powerOfTwo;
        if (x >>> 16 != 0) {
            n = 16;
            x >>>= 16;
        }
        if (x >>> 8 != 0) {
            n += 8;
            x >>>= 8;
        }
        if (x >>> 4 != 0) {
            n += 4;
            x >>>= 4;
        }
        if (x >>> 2 != 0) {
            n += 2;
            x >>>= 2;
        }
        if (x >>> 1 != 0) {
            n++;
        }
        return n;
    }

    private void registerOperation(int operation, int l, int r) {
        if (operation == DIV || operation == REM) {
            divisionHelper(operation, l);
            return;
        }
        int h = stack.entryRegister(l);
        int v = stack.entryRegister(r);
        // No local for the choice, so that the arguments keep registers.
        int u = operation == ADD || operation == SUB || operation >= AND ? stack.singleResultRegister(l)
                : stack.resultRegister(l);
        switch (operation) {
        case ADD:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.ADD, u, h, v);
            break;
        case SUB:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUB, u, h, v);
            break;
        case MUL:
            multiply(u, h, v);
            break;
        case SHL:
        case SHR:
        case USHR: {
            int t = v;
            if (!amountInRange(r)) {
                t = stack.temporary(v);
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.AND, t, v, 31);
            }
            ArmAssembler.dataRegisterShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, shiftType(operation), t);
            break;
        }
        case AND: {
            int s = flagsWanted();
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.AND | s, u, h, v);
            stack.pushRegister(OperandStack.INT, u);
            if (s != 0) {
                flagsSet(l);
            }
            return;
        }
        case OR:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.ORR, u, h, v);
            break;
        case XOR:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.EOR, u, h, v);
            break;
        default:
            throw new Error();
        }
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * Whether the shift amount in slot r is known to be 0 .. 31, so that it
     * needs no mask: the result of the instruction just before, an iand
     * with a constant in that range, with no block boundary at the shift
     * (where another way in could bring another value); or an int local
     * (plus a constant) whose bound the loop's test gives and which is
     * known not to be negative.
     */
    private boolean amountInRange(int r) {
        int mask = maskedMaximum(r);
        if (mask >= 0) {
            return mask <= 31;
        }
        if (compiler.labels.enteredPointAt(compiler.instructionStart)) {
            return false;
        }
        int o = stack.origin[r];
        if (o <= 0) {
            return false;
        }
        int d = o >> 16;
        int slot = stack.caches.boundSlot(o & 0xFFFF);
        return slot >= 0 && d >= 0 && stack.caches.boundNonNegativeAt(slot)
                && (long) stack.caches.boundMaxAt(slot) + d <= 31;
    }

    /**
     * The constant of the iand with a constant of at least 0 that made the
     * int in slot r as the instruction just before, with no block boundary
     * here: the int lies in 0 .. that constant. Else -1.
     */
    int maskedMaximum(int r) {
        if (smallAndCode != compiler.bytecode || smallAndEnd != compiler.instructionStart || smallAndSlot != r
                || compiler.labels.enteredPointAt(compiler.instructionStart)) {
            return -1;
        }
        return smallAndMask;
    }

    /** idiv or irem by the helper, whose ArithmeticException for a zero divisor is raised at this call. */
    private void divisionHelper(int operation, int l) {
        stack.depth = l + 2;
        values.helper(operation == DIV ? RuntimeEntries.IDIV : RuntimeEntries.IREM, 2, OperandStack.INT);
    }
}
