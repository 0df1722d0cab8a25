package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.SignatureCodec;

/**
 * Translation of the bytecodes that only move or compute values: constants,
 * local loads and stores, stack shuffles, int arithmetic (inline, by
 * {@link IntArithmetic}), conversions, and the long, float and double
 * operations, which call the arithmetic helpers.
 *
 * Notation of the comments: h the left operand's register, v the right
 * one's, u the result register, k a constant.
 */
final class ValueTranslator {
    /** ishl's operation of intBinary; ishr and iushr follow it (see {@link IntArithmetic}). */
    static final int SHL = IntArithmetic.SHL;

    private final Compiler compiler;
    private final OperandStack stack;
    private final CompiledFrame frame;
    final IntArithmetic arithmetic;
    private final LongArithmetic longs;

    ValueTranslator(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.frame = compiler.frame;
        this.arithmetic = new IntArithmetic(compiler, this);
        this.longs = new LongArithmetic(compiler);
    }

    /** See {@link IntArithmetic#flagsHold}. */
    boolean flagsHold(int slot) {
        return arithmetic.flagsHold(slot);
    }

    /** See {@link IntArithmetic#maskedMaximum}. */
    int maskedMaximum(int slot) {
        return arithmetic.maskedMaximum(slot);
    }

    // --- constants -------------------------------------------------------------

    /** ldc and ldc_w: an int or float as an int constant, a String as an object constant. */
    void loadConstant(int index) {
        ConstantPool pool = compiler.constantPool;
        switch (pool.tag(index)) {
        case ConstantPool.INTEGER:
            stack.pushConstant(OperandStack.INT, pool.values[index]);
            break;
        case ConstantPool.FLOAT:
            stack.pushConstant(SignatureCodec.FLOAT, pool.values[index]);
            break;
        case ConstantPool.STRING:
            stack.pushConstant(OperandStack.REFERENCE, pool.values[index]);
            break;
        default:
            throw new Error();
        }
    }

    /** ldc2_w: the pool holds the high word first. */
    void loadWideConstant(int index) {
        ConstantPool pool = compiler.constantPool;
        int tag = pool.tag(index);
        if (tag == ConstantPool.LONG) {
            stack.pushConstantPair(OperandStack.LONG, OperandStack.LONG_HIGH, pool.values[index + 1], pool.values[index]);
        } else if (tag == ConstantPool.DOUBLE) {
            stack.pushConstantPair(SignatureCodec.DOUBLE, OperandStack.DOUBLE_HIGH, pool.values[index + 1],
                    pool.values[index]);
        } else {
            throw new Error();
        }
    }

    // --- locals ----------------------------------------------------------------

    /** istore .. astore by type code. */
    void store(int typeCode, int local) {
        if (typeCode == OperandStack.LONG || typeCode == SignatureCodec.DOUBLE) {
            storePair(local);
        } else {
            storeWord(local, typeCode == OperandStack.REFERENCE);
        }
    }

    /** istore, fstore, astore: the top slot into local. */
    void storeWord(int local, boolean reference) {
        // pop(1) in line.
        OperandStack operands = stack;
        int s = operands.depth - 1;
        operands.depth = s;
        storeSlot(s, local, reference);
    }

    /** lstore, dstore: the high word goes first, into local + 1. */
    void storePair(int local) {
        stack.depth -= 2;
        storeSlot(stack.depth + 1, local + 1, false);
        storeSlot(stack.depth, local, false);
    }

    /** Moves the popped slot s into local's home; entries that still stand for the local are loaded first. */
    void storeSlot(int s, int local, boolean reference) {
        // The stack in a local, and few others: the arguments then get registers too.
        OperandStack operands = stack;
        // Most stores leave the stack empty: then no entry below can stand for the local.
        if (operands.depth > 0) {
            operands.saveLocal(local);
        }
        // The flag compared and written without a local of its own: the arguments keep their registers.
        if (compiler.localIsReference[local] != (reference ? 1 : 0)) {
            compiler.localIsReference[local] = (byte) (reference ? 1 : 0);
            frame.localBitsKnown = false;
            if (local >= compiler.referenceLimit) {
                compiler.referenceLimit = local + 1;
            }
        }
        // A reference's type: 0 or more when it is known non-null, above 0 its array's length.
        int type = reference ? operands.type[s] : -1;
        // CompiledFrame.localRegister in line (the table of homes and the count of those used), a call fewer.
        int home = frame.homes[local];
        if (home >= 0) {
            if (home - (ArmEncoder.R4 - 1) > frame.usedHomes) {
                frame.usedHomes = home - (ArmEncoder.R4 - 1);
            }
            if (operands.kind[s] != OperandStack.REGISTER || operands.value[s] != home) {
                operands.materialize(s, home);
            }
        } else {
            frame.store(operands.entryRegister(s), frame.localOffset(local));
        }
        if (operands.depth > 0) {
            operands.dropLocal(local);
        } else {
            operands.caches.dropLocal(local);
        }
        if (type >= 0) {
            operands.caches.addNonNull(local + 1);
            if (type > 0) {
                operands.caches.addLength(local + 1, type);
            }
        }
    }

    /** iinc: iload, the constant, iadd computed straight into the local, istore. */
    void increment(int local, int k) {
        stack.saveLocal(local);
        stack.pushLocal(OperandStack.INT, local);
        stack.pushConstant(OperandStack.INT, k);
        stack.storeHint = local;
        intBinary(IntArithmetic.ADD);
        store(OperandStack.INT, local);
    }

    // --- stack shuffles --------------------------------------------------------

    /** pop .. swap, by opcode; only entries in their homes cost code (they are loaded first). */
    void shuffle(int op) {
        int d = stack.depth;
        switch (op) {
        case 0x57: // pop
            stack.depth -= 1;
            return;
        case 0x58: // pop2
            stack.depth -= 2;
            return;
        case 0x59: // dup
            loadHomes(1);
            stack.copy(d - 1, d);
            stack.depth = d + 1;
            break;
        case 0x5a: // dup_x1
            loadHomes(2);
            stack.copy(d - 1, d);
            stack.depth = d + 1;
            stack.exchange(d - 1, d - 2);
            break;
        case 0x5b: // dup_x2
            loadHomes(3);
            stack.copy(d - 1, d);
            stack.depth = d + 1;
            stack.exchange(d - 1, d - 2);
            stack.exchange(d - 2, d - 3);
            break;
        case 0x5c: // dup2
            loadHomes(2);
            stack.copy(d - 2, d);
            stack.copy(d - 1, d + 1);
            stack.depth = d + 2;
            break;
        case 0x5d: // dup2_x1
            loadHomes(3);
            stack.copy(d - 2, d);
            stack.copy(d - 1, d + 1);
            stack.depth = d + 2;
            stack.exchange(d - 2, d - 3);
            stack.exchange(d - 1, d - 2);
            break;
        case 0x5e: // dup2_x2
            loadHomes(4);
            stack.copy(d - 2, d);
            stack.copy(d - 1, d + 1);
            stack.depth = d + 2;
            stack.exchange(d - 1, d - 3);
            stack.exchange(d - 2, d - 4);
            break;
        case 0x5f: // swap
            loadHomes(2);
            stack.exchange(d - 1, d - 2);
            break;
        default:
            throw new Error();
        }
        if (stack.depth > stack.liveTop) {
            stack.liveTop = stack.depth;
        }
    }

    /** Loads the top n entries that are in their homes into scratch registers. */
    private void loadHomes(int n) {
        for (int s = stack.depth - n; s < stack.depth; s++) {
            if (stack.kind[s] == OperandStack.HOME) {
                stack.scratchFor(s);
            }
        }
    }

    // --- int arithmetic --------------------------------------------------------

    /** iadd .. ixor (operation = position in that group); see {@link IntArithmetic}. */
    void intBinary(int operation) {
        arithmetic.intBinary(operation);
    }

    // --- int unary operations and conversions ---------------------------------

    /** ineg, i2b, i2c, i2s (by opcode); a constant operand is folded. */
    void intUnary(int op) {
        stack.depth -= 1;
        int l = stack.depth;
        if (stack.kind[l] == OperandStack.CONSTANT) {
            int k = stack.value[l];
            stack.pushConstant(OperandStack.INT, op == 0x74 ? -k : op == 0x91 ? (byte) k : op == 0x92 ? (char) k : (short) k);
            return;
        }
        compiler.peekStore();
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        switch (op) {
        case 0x74: // ineg
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.RSB, u, h, 0);
            break;
        case 0x91: // i2b
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 24);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.ASR, 24);
            break;
        case 0x92: // i2c
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 16);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.LSR, 16);
            break;
        case 0x93: // i2s
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 16);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.ASR, 16);
            break;
        default:
            throw new Error();
        }
        stack.pushRegister(OperandStack.INT, u);
    }

    /** i2l: the int stays as the low word; the high word is its sign. */
    void intToLong() {
        int l = stack.depth - 1;
        stack.type[l] = -OperandStack.LONG;
        stack.origin[l] = 0;
        if (stack.kind[l] == OperandStack.CONSTANT) {
            stack.pushConstant(OperandStack.LONG_HIGH, stack.value[l] >> 31);
            return;
        }
        int h = stack.entryRegister(l);
        int t = stack.allocate(l + 1, -1);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, t, 0, h, ArmEncoder.ASR, 31);
        stack.pushRegister(OperandStack.LONG_HIGH, t);
    }

    /** l2i: the low word becomes the int. */
    void longToInt() {
        stack.depth -= 2;
        int l = stack.depth;
        stack.type[l] = -OperandStack.INT;
        stack.origin[l] = 0;
        stack.depth = l + 1;
    }

    // --- helper calls ----------------------------------------------------------

    /**
     * A call of an arithmetic helper: the top argWords slots in r0-r3, the
     * result (of a type, 0 for none) back in r0 or r0:r1.
     */
    void helper(int entry, int argWords, int resultType) {
        stack.depth -= argWords;
        stack.prepareCall(argWords, false);
        CompiledFrame.callEntry(ArmEncoder.AL, entry);
        stack.pushResult(resultType);
    }

    /**
     * The long, float and double bytecodes and the conversions that call
     * helpers (the long operations {@link LongArithmetic} emits in line
     * first); the int popped back for an idiv or irem helper is handled by
     * intBinary. Returns false for an opcode that is not one of them.
     */
    boolean helperOperation(int op) {
        if (longs.translate(op)) {
            return true;
        }
        int l = OperandStack.LONG;
        int f = SignatureCodec.FLOAT;
        int d = SignatureCodec.DOUBLE;
        int i = OperandStack.INT;
        switch (op) {
        case 0x61: return helperFor(RuntimeEntries.LADD, 4, l);
        case 0x65: return helperFor(RuntimeEntries.LSUB, 4, l);
        case 0x69: return helperFor(RuntimeEntries.LMUL, 4, l);
        case 0x6d: return helperFor(RuntimeEntries.LDIV, 4, l);
        case 0x71: return helperFor(RuntimeEntries.LREM, 4, l);
        case 0x75: return helperFor(RuntimeEntries.LNEG, 2, l);
        case 0x79: return helperFor(RuntimeEntries.LSHL, 3, l);
        case 0x7b: return helperFor(RuntimeEntries.LSHR, 3, l);
        case 0x7d: return helperFor(RuntimeEntries.LUSHR, 3, l);
        case 0x7f: return helperFor(RuntimeEntries.LAND, 4, l);
        case 0x81: return helperFor(RuntimeEntries.LOR, 4, l);
        case 0x83: return helperFor(RuntimeEntries.LXOR, 4, l);
        case 0x94: return helperFor(RuntimeEntries.LCMP, 4, i);
        case 0x62: return helperFor(RuntimeEntries.FADD, 2, f);
        case 0x66: return helperFor(RuntimeEntries.FSUB, 2, f);
        case 0x6a: return helperFor(RuntimeEntries.FMUL, 2, f);
        case 0x6e: return helperFor(RuntimeEntries.FDIV, 2, f);
        case 0x72: return helperFor(RuntimeEntries.FREM, 2, f);
        case 0x76: return helperFor(RuntimeEntries.FNEG, 1, f);
        case 0x63: return helperFor(RuntimeEntries.DADD, 4, d);
        case 0x67: return helperFor(RuntimeEntries.DSUB, 4, d);
        case 0x6b: return helperFor(RuntimeEntries.DMUL, 4, d);
        case 0x6f: return helperFor(RuntimeEntries.DDIV, 4, d);
        case 0x73: return helperFor(RuntimeEntries.DREM, 4, d);
        case 0x77: return helperFor(RuntimeEntries.DNEG, 2, d);
        case 0x86: return helperFor(RuntimeEntries.I2F, 1, f);
        case 0x87: return helperFor(RuntimeEntries.I2D, 1, d);
        case 0x89: return helperFor(RuntimeEntries.L2F, 2, f);
        case 0x8a: return helperFor(RuntimeEntries.L2D, 2, d);
        case 0x8b: return helperFor(RuntimeEntries.F2I, 1, i);
        case 0x8c: return helperFor(RuntimeEntries.F2L, 1, l);
        case 0x8d: return helperFor(RuntimeEntries.F2D, 1, d);
        case 0x8e: return helperFor(RuntimeEntries.D2I, 2, i);
        case 0x8f: return helperFor(RuntimeEntries.D2L, 2, l);
        case 0x90: return helperFor(RuntimeEntries.D2F, 2, f);
        case 0x95: return helperFor(RuntimeEntries.FCMPL, 2, i);
        case 0x96: return helperFor(RuntimeEntries.FCMPG, 2, i);
        case 0x97: return helperFor(RuntimeEntries.DCMPL, 4, i);
        case 0x98: return helperFor(RuntimeEntries.DCMPG, 4, i);
        default:
            return false;
        }
    }

    private boolean helperFor(int entry, int argWords, int resultType) {
        helper(entry, argWords, resultType);
        return true;
    }
}
