package com.torv.vm;

/**
 * Translation of the bytecodes that only move or compute values: constants,
 * local loads and stores, stack shuffles, int arithmetic (inline, with
 * strength reduction for constant operands), conversions, and the long,
 * float and double operations, which call the arithmetic helpers.
 *
 * Notation of the comments: h the left operand's register, v the right
 * one's, u the result register, k a constant.
 */
final class ValueTranslator {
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
    private final CompiledFrame frame;

    ValueTranslator(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.frame = compiler.frame;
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

    void load(int typeCode, int local) {
        stack.pushLocal(typeCode, local);
    }

    /** istore .. astore: the high word of a long or double goes first, into local + 1. */
    void store(int typeCode, int local) {
        if (CompiledFrame.wide(typeCode)) {
            stack.pop(2);
            storeSlot(stack.depth + 1, local + 1, false);
            storeSlot(stack.depth, local, false);
        } else {
            stack.pop(1);
            storeSlot(stack.depth, local, typeCode == OperandStack.REFERENCE);
        }
    }

    /** Moves the popped slot s into local's home; entries that still stand for the local are loaded first. */
    void storeSlot(int s, int local, boolean reference) {
        stack.saveLocal(local);
        compiler.localIsReference[local] = (byte) (reference ? 1 : 0);
        boolean nonNull = reference && stack.type[s] >= 0;
        int home = frame.localRegister(local);
        if (home >= 0) {
            if (stack.kind[s] != OperandStack.REGISTER || stack.value[s] != home) {
                stack.materialize(s, home);
            }
        } else {
            frame.store(stack.entryRegister(s), frame.localOffset(local));
        }
        stack.dropLocal(local);
        if (nonNull) {
            stack.addNonNull(local + 1);
        }
    }

    /** iinc: iload, the constant, iadd computed straight into the local, istore. */
    void increment(int local, int k) {
        stack.saveLocal(local);
        stack.pushLocal(OperandStack.INT, local);
        stack.pushConstant(OperandStack.INT, k);
        stack.storeHint = local;
        intBinary(ADD);
        store(OperandStack.INT, local);
    }

    // --- stack shuffles --------------------------------------------------------

    /** pop .. swap, by opcode; only entries in their homes cost code (they are loaded first). */
    void shuffle(int op) {
        int d = stack.depth;
        switch (op) {
        case 0x57: // pop
            stack.pop(1);
            return;
        case 0x58: // pop2
            stack.pop(2);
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

    /** iadd .. ixor (operation = position in that group). */
    void intBinary(int operation) {
        stack.pop(2);
        int l = stack.depth;
        int r = l + 1;
        if (stack.storeHint < 0) {
            compiler.peekStore();
        }
        if (stack.kind[l] == OperandStack.CONSTANT && stack.kind[r] != OperandStack.CONSTANT
                && (operation == ADD || operation == SUB || operation == MUL || operation >= AND)) {
            stack.exchange(l, r);
            if (operation == SUB) {
                operation = REVERSE_SUB;
            }
        }
        if (stack.kind[r] == OperandStack.CONSTANT) {
            constantOperation(operation, l, stack.value[r]);
        } else {
            registerOperation(operation, l, r);
        }
    }

    private void constantOperation(int operation, int l, int k) {
        switch (operation) {
        case ADD:
        case SUB: {
            int d = operation == ADD ? k : -k;
            int origin = stack.origin[l];
            boolean indexKey = origin > 0 && origin < 0x10000 && d == (short) d;
            if (d == 0) {
                keepLeft(l);
                return;
            }
            int h = stack.entryRegister(l);
            int u = stack.resultRegister(l);
            ArmAssembler.addImmediate(u, h, d);
            push(u);
            if (indexKey) {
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

    private void push(int u) {
        stack.pushRegister(OperandStack.INT, u);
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
        push(u);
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
        if ((lower & (lower - 1)) == 0) {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, u, h, h, ArmEncoder.LSL, log2(lower));
        } else {
            int t = stack.temporary(h);
            ArmAssembler.loadConstant(t, k);
            multiply(u, h, t);
        }
        push(u);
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
        push(u);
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
        push(u);
    }

    private void shiftByConstant(int l, int operation, int n) {
        if (n == 0) {
            keepLeft(l);
            return;
        }
        int h = stack.entryRegister(l);
        int u = stack.resultRegister(l);
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, shiftType(operation), n);
        push(u);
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
        if (ArmOperand.encodeImmediate(k) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.AND, u, h, k);
        } else if (k > 0 && (low & (low - 1)) == 0) {
            // Only the low n bits stay.
            int n = log2(low);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSL, 32 - n);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.LSR, 32 - n);
        } else if (k != Integer.MIN_VALUE && ((-k) & (-k - 1)) == 0) {
            // The low n bits are cleared.
            int n = log2(-k);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, ArmEncoder.LSR, n);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, u, ArmEncoder.LSL, n);
        } else if (ArmOperand.encodeImmediate(~k) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC, u, h, ~k);
        } else {
            int part = splitPart(~k);
            if (part != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC, u, h, part);
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.BIC, u, u, ~k & ~part);
            } else {
                int t = stack.temporary(h);
                ArmAssembler.loadConstant(t, k);
                ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.AND, u, h, t);
            }
        }
        push(u);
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
        push(u);
    }

    /**
     * Splits k into two encodable immediates with disjoint bits: returns the
     * first (a rotated byte of k), the second being k without it; 0 when k
     * has no such split.
     */
    static int splitPart(int k) {
        for (int r = 0; r < 32; r += 2) {
            int part = rotateRight(rotateLeft(k, r) & 0xFF, r);
            if (part != 0 && ArmOperand.encodeImmediate(k & ~part) >= 0) {
                return part;
            }
        }
        return 0;
    }

    private static int rotateLeft(int value, int n) {
        return n == 0 ? value : value << n | value >>> (32 - n);
    }

    private static int rotateRight(int value, int n) {
        return n == 0 ? value : value >>> n | value << (32 - n);
    }

    /** The exponent of a power of two (0x80000000 included). */
    static int log2(int powerOfTwo) {
        int n = 0;
        while (powerOfTwo != 1 << n) {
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
        int u = stack.resultRegister(l);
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
            int t = stack.temporary(v);
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.AND, t, v, 31);
            ArmAssembler.dataRegisterShifted(ArmEncoder.AL, ArmEncoder.MOV, u, 0, h, shiftType(operation), t);
            break;
        }
        case AND:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.AND, u, h, v);
            break;
        case OR:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.ORR, u, h, v);
            break;
        case XOR:
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.EOR, u, h, v);
            break;
        default:
            throw new Error();
        }
        push(u);
    }

    /** idiv or irem by the helper, whose ArithmeticException for a zero divisor is raised at this call. */
    private void divisionHelper(int operation, int l) {
        stack.depth = l + 2;
        helper(operation == DIV ? RuntimeEntries.IDIV : RuntimeEntries.IREM, 2, OperandStack.INT);
    }

    // --- int unary operations and conversions ---------------------------------

    /** ineg, i2b, i2c, i2s (by opcode); a constant operand is folded. */
    void intUnary(int op) {
        stack.pop(1);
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
        push(u);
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
        stack.pop(2);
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
        stack.pop(argWords);
        stack.prepareCall(argWords, false);
        CompiledFrame.callEntry(ArmEncoder.AL, entry);
        stack.pushResult(resultType);
    }

    /**
     * The long, float and double bytecodes and the conversions that call
     * helpers; the int popped back for an idiv or irem helper is handled by
     * intBinary. Returns false for an opcode that is not one of them.
     */
    boolean helperOperation(int op) {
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
