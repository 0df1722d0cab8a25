package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;
import com.torv.vm.classes.SignatureCodec;

/**
 * The step of the compiler's walk for one instruction: decodes the operands
 * of the opcode's group (constants, local loads and stores, arithmetic,
 * conversions, object operations) and calls the translation that emits it.
 * The walk has read the opcode and any wide prefix; the operands are read
 * through the compiler's cursor.
 */
final class BytecodeDispatch {
    private final Compiler compiler;
    private final OperandStack stack;
    private final ValueTranslator values;
    private final ObjectTranslator objects;
    private final BranchTranslator branches;

    BytecodeDispatch(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.values = compiler.values;
        this.objects = compiler.objects;
        this.branches = compiler.branches;
    }

    /** Dispatches one instruction, its opcode read, to its translation. */
    void translate(int op) {
        if (op <= 0x14) {
            constant(op);
        } else if (op <= 0x2d) {
            load(op);
        } else if (op <= 0x35) {
            objects.arrayLoad(op);
        } else if (op <= 0x4e) {
            store(op);
        } else if (op <= 0x56) {
            objects.arrayStore(op);
        } else if (op <= 0x5f) {
            values.shuffle(op);
        } else if (op <= 0x83) {
            arithmetic(op);
        } else if (op == 0x84) {
            int local = compiler.localIndex();
            int k = compiler.wideIndex ? compiler.s2() : compiler.s1();
            values.increment(local, k);
        } else if (op <= 0x98) {
            conversion(op);
        } else if (op <= 0xa6 || op == 0xc6 || op == 0xc7) {
            branches.conditional(op);
        } else if (op == 0xa7 || op == 0xc8) {
            branches.jump(op == 0xc8);
        } else if (op == 0xa8 || op == 0xa9 || op == 0xc9) {
            // Subroutines: the class files of this system are built without them.
            throw new Error();
        } else if (op == 0xaa) {
            branches.tableSwitch();
        } else if (op == 0xab) {
            branches.lookupSwitch();
        } else if (op <= 0xb1) {
            objects.returnValue(returnType(op));
            compiler.fallsThrough = false;
        } else {
            objectOperation(op);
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
        case 0x10:
            stack.pushConstant(OperandStack.INT, compiler.s1());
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
            stack.pushConstant(OperandStack.INT, op - 0x03);
            return;
        }
    }

    /** The bits of 0.0f, 1.0f and 2.0f. */
    private static final int[] FLOAT_CONSTANTS = {0, 0x3f800000, 0x40000000};

    /** Type codes of the load and store groups: int, long, float, double, reference. */
    private static final int[] LOCAL_TYPES = {10, 11, 6, 7, 2};

    private void load(int op) {
        if (op <= 0x19) {
            values.load(LOCAL_TYPES[op - 0x15], compiler.localIndex());
        } else {
            int n = op - 0x1a;
            values.load(LOCAL_TYPES[n >> 2], n & 3);
        }
    }

    private void store(int op) {
        if (op <= 0x3a) {
            values.store(LOCAL_TYPES[op - 0x36], compiler.localIndex());
        } else {
            int n = op - 0x3b;
            values.store(LOCAL_TYPES[n >> 2], n & 3);
        }
    }

    /** iadd .. lxor: the int forms inline, the others by helper calls. */
    private void arithmetic(int op) {
        if (values.helperOperation(op)) {
            return;
        }
        if (op >= 0x60 && op <= 0x73) {
            values.intBinary((op - 0x60) >> 2);
        } else if (op == 0x74) {
            values.intUnary(op);
        } else {
            // ishl 0x78, ishr 0x7a, iushr 0x7c, iand 0x7e, ior 0x80, ixor 0x82
            values.intBinary(ValueTranslator.SHL + ((op - 0x78) >> 1));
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

    private void objectOperation(int op) {
        switch (op) {
        case 0xb2:
            objects.getStatic(compiler.u2());
            return;
        case 0xb3:
            objects.putStatic(compiler.u2());
            return;
        case 0xb4:
            objects.getField(compiler.u2());
            return;
        case 0xb5:
            objects.putField(compiler.u2());
            return;
        case 0xb6:
        case 0xb7:
        case 0xb8:
        case 0xb9:
            objects.invoke(op, compiler.u2());
            return;
        case 0xbb:
            objects.newObject(compiler.u2());
            return;
        case 0xbc:
            objects.newArray(true, compiler.u1());
            return;
        case 0xbd:
            objects.newArray(false, compiler.u2());
            return;
        case 0xbe:
            objects.arrayLength();
            return;
        case 0xbf:
            objects.throwException();
            compiler.fallsThrough = false;
            return;
        case 0xc0:
            objects.typeCheck(true, compiler.u2());
            return;
        case 0xc1:
            objects.typeCheck(false, compiler.u2());
            return;
        case 0xc2:
        case 0xc3:
            objects.monitor(op == 0xc2);
            return;
        case 0xc5: {
            int index = compiler.u2();
            objects.newMultiArray(index, compiler.u1());
            return;
        }
        default:
            // invokedynamic and the reserved opcodes: nothing.
            int start = compiler.instructionStart;
            compiler.pc = start + Math.max(Bytecodes.length(compiler.bytecode, start), 1);
            return;
        }
    }
}
