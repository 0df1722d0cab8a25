package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;
import com.torv.vm.classes.SignatureCodec;

/**
 * The compiler's walk over a method's instructions: for each, one switch on
 * the opcode decodes its operands (through the compiler's cursor) and calls
 * the translation that emits it; the rarer groups (constants other than
 * the small ints, long, float and double arithmetic and conversions) are
 * decoded by methods of their own.
 */
final class BytecodeDispatch {
    private final Compiler compiler;
    private final OperandStack stack;
    private final ValueTranslator values;
    private final ObjectTranslator objects;
    private final BranchTranslator branches;
    private final IntArithmetic arithmetic;

    BytecodeDispatch(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.values = compiler.values;
        this.arithmetic = compiler.values.arithmetic;
        this.objects = compiler.objects;
        this.branches = compiler.branches;
    }

    /**
     * The walk over a method's instructions, one translation step each,
     * dispatched by one switch on the opcode (a jump table) in the loop
     * itself: no call between the walk and the translations. The outer
     * loop enters the stack-map and handler points; the inner one walks the
     * instructions up to the next of them (or the end) with one test each.
     * The parts it uses at every instruction are in locals, the first of
     * which get registers and are known non-null through the loops.
     */
    void walk(byte[] code) {
        Compiler c = compiler;
        int at;
        StackMapLabels points = c.labels;
        HandlerTable ranges = c.handlers;
        OperandStack operands = stack;
        int length = code.length;
        // The nearer of the two next points: only entering points moves either.
        int nextPoint = points.nextOffset < ranges.nextPoint ? points.nextOffset : ranges.nextPoint;
        // Once here (the end of each instruction is written in line below, and again where a point
        // changed it): the stack is then known non-null in the loop.
        operands.endInstruction();
        while (c.pc < length) {
            at = c.pc;
            // The calls are made only from the next point on: the instructions before it are walked by
            // the inner loop, whose one test is its end's.
            if (at >= nextPoint) {
                if (at >= points.nextOffset) {
                    points.enterPointsAt(at);
                }
                if (at >= ranges.nextPoint) {
                    ranges.enterPointsAt(at);
                }
                nextPoint = points.nextOffset < ranges.nextPoint ? points.nextOffset : ranges.nextPoint;
                c.instructionStart = at;
                operands.endInstruction();
                // The deferred entry check is at a stack-map point, never at offset 0.
                if (at == c.entryCheckAt) {
                    c.frame.entryCheck(0);
                    operands.caches.dropFieldKeys(-1);
                }
            }
            int limit = nextPoint < length ? nextPoint : length;
            do {
                c.instructionStart = at;
                int op = code[at] & 0xFF;
                c.pc = at + 1;
                c.fallsThrough = true;
                switch (op) {
                case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
                    operands.pushConstant(OperandStack.INT, op - 0x03);
                    break;
                case 0x10:
                    operands.pushConstant(OperandStack.INT, c.s1());
                    break;
                case 0x00: case 0x01: case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x0e: case 0x0f:
                case 0x11: case 0x12: case 0x13: case 0x14:
                    constant(op);
                    break;
                case 0x15: case 0x16: case 0x17: case 0x18: case 0x19:
                    // The index byte read here (after wide, two in wide()).
                    operands.pushLocal(LOCAL_TYPES[op - 0x15], code[c.pc++] & 0xFF);
                    break;
                case 0x1a: case 0x1b: case 0x1c: case 0x1d:
                    operands.pushLocal(OperandStack.INT, op - 0x1a);
                    break;
                case 0x1e: case 0x1f: case 0x20: case 0x21:
                    operands.pushLocal(OperandStack.LONG, op - 0x1e);
                    break;
                case 0x22: case 0x23: case 0x24: case 0x25:
                    operands.pushLocal(SignatureCodec.FLOAT, op - 0x22);
                    break;
                case 0x26: case 0x27: case 0x28: case 0x29:
                    operands.pushLocal(SignatureCodec.DOUBLE, op - 0x26);
                    break;
                case 0x2a: case 0x2b: case 0x2c: case 0x2d:
                    operands.pushLocal(OperandStack.REFERENCE, op - 0x2a);
                    break;
                case 0x2e: case 0x2f: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
                    objects.arrayLoad(op);
                    break;
                // istore, fstore, astore and lstore, dstore: straight to the word and pair stores.
                case 0x36: case 0x38:
                    values.storeWord(code[c.pc++] & 0xFF, false);
                    break;
                case 0x3a:
                    values.storeWord(code[c.pc++] & 0xFF, true);
                    break;
                case 0x37: case 0x39:
                    values.storePair(code[c.pc++] & 0xFF);
                    break;
                case 0x3b: case 0x3c: case 0x3d: case 0x3e:
                    values.storeWord(op - 0x3b, false);
                    break;
                case 0x3f: case 0x40: case 0x41: case 0x42:
                    values.storePair(op - 0x3f);
                    break;
                case 0x43: case 0x44: case 0x45: case 0x46:
                    values.storeWord(op - 0x43, false);
                    break;
                case 0x47: case 0x48: case 0x49: case 0x4a:
                    values.storePair(op - 0x47);
                    break;
                case 0x4b: case 0x4c: case 0x4d: case 0x4e:
                    values.storeWord(op - 0x4b, true);
                    break;
                case 0x4f: case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x56:
                    objects.arrayStore(op);
                    break;
                case 0x57: case 0x58: case 0x59: case 0x5a: case 0x5b: case 0x5c: case 0x5d: case 0x5e:
                case 0x5f:
                    values.shuffle(op);
                    break;
                // The int operations, which no helper takes, without the helpers' test.
                case 0x60: case 0x64: case 0x68: case 0x6c: case 0x70:
                    arithmetic.intBinary((op - 0x60) >> 2);
                    break;
                case 0x78: case 0x7a: case 0x7c: case 0x7e: case 0x80: case 0x82:
                    // ishl 0x78, ishr 0x7a, iushr 0x7c, iand 0x7e, ior 0x80, ixor 0x82
                    arithmetic.intBinary(ValueTranslator.SHL + ((op - 0x78) >> 1));
                    break;
                case 0x74:
                    values.intUnary(op);
                    break;
                case 0x61: case 0x62: case 0x63: case 0x65: case 0x66: case 0x67:
                case 0x69: case 0x6a: case 0x6b: case 0x6d: case 0x6e: case 0x6f:
                case 0x71: case 0x72: case 0x73: case 0x75: case 0x76: case 0x77:
                case 0x79: case 0x7b: case 0x7d: case 0x7f:
                case 0x81: case 0x83:
                    arithmetic(op);
                    break;
                case 0x84:
                    // The local's byte, then the constant's.
                    values.increment(code[c.pc++] & 0xFF, c.s1());
                    break;
                case 0x85: case 0x86: case 0x87: case 0x88: case 0x89: case 0x8a: case 0x8b: case 0x8c:
                case 0x8d: case 0x8e: case 0x8f: case 0x90: case 0x91: case 0x92: case 0x93: case 0x94:
                case 0x95: case 0x96: case 0x97: case 0x98:
                    conversion(op);
                    break;
                case 0x99: case 0x9a: case 0x9b: case 0x9c: case 0x9d: case 0x9e: case 0x9f: case 0xa0:
                case 0xa1: case 0xa2: case 0xa3: case 0xa4: case 0xa5: case 0xa6: case 0xc6: case 0xc7:
                    branches.conditional(op);
                    c.heldStrings.afterBranch();
                    break;
                case 0xa7: case 0xc8:
                    branches.jump(op == 0xc8);
                    c.heldStrings.afterBranch();
                    break;
                case 0xa8: case 0xa9: case 0xc9:
                    // Subroutines: the class files of this system are built without them.
                    throw new Error();
                case 0xaa:
                    branches.tableSwitch();
                    break;
                case 0xab:
                    branches.lookupSwitch();
                    break;
                case 0xac: case 0xad: case 0xae: case 0xaf: case 0xb0: case 0xb1:
                    objects.returnValue(returnType(op));
                    c.fallsThrough = false;
                    break;
                case 0xb2: case 0xb3: case 0xb4: case 0xb5: case 0xb6: case 0xb7: case 0xb8: case 0xb9: {
                    // The field accesses and calls, the most frequent instructions with a pool index: the
                    // index read here (never after wide), from at and in each call: no local for it or
                    // its place, so that the walk's limit keeps a home register.
                    c.pc = at + 3;
                    if (op >= 0xb6) {
                        objects.invoke(op, (code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
                    } else if (op == 0xb4) {
                        objects.getField((code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
                    } else if (op == 0xb5) {
                        objects.putField((code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
                    } else if (op == 0xb2) {
                        objects.getStatic((code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
                    } else {
                        objects.putStatic((code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
                    }
                    break;
                }
                case 0xbb:
                    objects.newObject(c.u2());
                    break;
                case 0xbc:
                    objects.newArray(true, c.u1());
                    break;
                case 0xbd:
                    objects.newArray(false, c.u2());
                    break;
                case 0xbe:
                    objects.arrayLength();
                    break;
                case 0xbf:
                    objects.throwException();
                    c.fallsThrough = false;
                    break;
                case 0xc0:
                    objects.typeCheck(true, c.u2());
                    break;
                case 0xc1:
                    objects.typeCheck(false, c.u2());
                    break;
                case 0xc2:
                case 0xc3:
                    objects.monitor(op == 0xc2);
                    break;
                case 0xc4:
                    wide();
                    break;
                case 0xc5:
                    // The pool index, then the dimensions (the arguments are read in that order).
                    objects.newMultiArray(c.u2(), c.u1());
                    break;
                default:
                    // invokedynamic and the reserved opcodes: nothing (at is the instruction's start).
                    c.pc = at + Math.max(Bytecodes.length(c.bytecode, at), 1);
                    break;
                }
                // OperandStack.endInstruction in line: one call fewer per instruction.
                operands.liveTop = operands.depth;
                operands.busy = 0;
                operands.boundary = false;
                operands.storeHint = -1;
                at = c.pc;
            } while (at < limit);
        }
    }

    /** Result types of ireturn .. areturn. */
    private static final int[] RETURN_TYPES = {10, 11, 6, 7, 2};

    /** The result type of a return instruction, 0 for return. */
    static int returnType(int op) {
        return op == 0xb1 ? 0 : RETURN_TYPES[op - 0xac];
    }

    private void constant(int op) {
        switch (op) {
        case 0x00:
            return;
        case 0x01:
            stack.pushConstant(OperandStack.REFERENCE, 0);
            return;
        case 0x09:
        case 0x0a:
            stack.pushConstantPair(OperandStack.LONG, OperandStack.LONG_HIGH, op - 0x09, 0);
            return;
        case 0x0b:
        case 0x0c:
        case 0x0d:
            stack.pushConstant(SignatureCodec.FLOAT, FLOAT_CONSTANTS[op - 0x0b]);
            return;
        case 0x0e:
        case 0x0f:
            stack.pushConstantPair(SignatureCodec.DOUBLE, OperandStack.DOUBLE_HIGH, 0, op == 0x0e ? 0 : 0x3ff00000);
            return;
        case 0x11:
            stack.pushConstant(OperandStack.INT, compiler.s2());
            return;
        case 0x12:
            values.loadConstant(compiler.u1());
            return;
        case 0x13:
            values.loadConstant(compiler.u2());
            return;
        case 0x14:
            values.loadWideConstant(compiler.u2());
            return;
        default:
            throw new Error();
        }
    }

    /** The bits of 0.0f, 1.0f and 2.0f. */
    private static final int[] FLOAT_CONSTANTS = {0, 0x3f800000, 0x40000000};

    /** Type codes of the load and store groups: int, long, float, double, reference. */
    private static final int[] LOCAL_TYPES = {10, 11, 6, 7, 2};

    /**
     * An instruction after wide (the walk's case of it, so that no other
     * instruction tests for it): its local's index in two bytes, and iinc's
     * constant too. Only the loads, the stores, iinc and ret may follow wide;
     * ret is a subroutine's, which the class files of this system never have.
     */
    private void wide() {
        Compiler c = compiler;
        byte[] code = c.bytecode;
        int at = c.pc;
        int op = code[at] & 0xFF;
        int local = (code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF;
        c.pc = at + 3;
        switch (op) {
        case 0x15: case 0x16: case 0x17: case 0x18: case 0x19:
            stack.pushLocal(LOCAL_TYPES[op - 0x15], local);
            return;
        case 0x36: case 0x38:
            values.storeWord(local, false);
            return;
        case 0x3a:
            values.storeWord(local, true);
            return;
        case 0x37: case 0x39:
            values.storePair(local);
            return;
        case 0x84:
            values.increment(local, c.s2());
            return;
        default:
            throw new Error();
        }
    }

    /** The long, float and double operations of iadd .. lxor: in line (some long ones) or by helper calls. */
    private void arithmetic(int op) {
        if (!values.helperOperation(op)) {
            throw new Error();
        }
    }

    private void conversion(int op) {
        if (values.helperOperation(op)) {
            return;
        }
        switch (op) {
        case 0x85:
            values.intToLong();
            return;
        case 0x88:
            values.longToInt();
            return;
        default:
            values.intUnary(op);
            return;
        }
    }
}
