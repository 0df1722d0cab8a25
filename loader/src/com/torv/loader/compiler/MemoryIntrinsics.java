package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.vm.classes.MethodInfo;

/**
 * The inline expansion of the raw-memory facade com.torv.vm.Memory: in
 * classes of the image, a call of one of its static methods becomes the
 * single instruction the table below names for the method's name, with no
 * null check and no call. A facade method the table does not know stops the
 * compilation with CompilerError, so that the image build fails.
 *
 * <pre>
 * method              instruction        operands (stack order) and result
 * loadWord            ldr  u, [a]        address -> int
 * loadShort           ldrsh u, [a]       address -> int
 * loadChar            ldrh u, [a]        address -> int
 * loadByte            ldrsb u, [a]       address -> int
 * loadUnsignedByte    ldrb u, [a]        address -> int
 * storeWord           str  v, [a]        address, value
 * storeHalf           strh v, [a]        address, value
 * storeByte           strb v, [a]        address, value
 * addressOf           register move      object -> int
 * objectAt            register move      address -> object
 * </pre>
 *
 * The register moves cost nothing: the operand's entry is taken over with
 * its new type, and a move is emitted only when the value is finally put
 * where it is used.
 */
final class MemoryIntrinsics {
    static final String FACADE = "com.torv.vm.Memory";

    /** An entry retyped as an int or as a reference. */
    private static final int TO_INT = -1;
    private static final int TO_REFERENCE = -2;

    private static final String[] NAMES = {
        "loadWord", "loadShort", "loadChar", "loadByte", "loadUnsignedByte",
        "storeWord", "storeHalf", "storeByte",
        "addressOf", "objectAt",
    };

    private static final int[] INSTRUCTIONS = {
        ArmEncoder.LDR, ArmEncoder.LDRSH, ArmEncoder.LDRH, ArmEncoder.LDRSB, ArmEncoder.LDRB,
        ArmEncoder.STR, ArmEncoder.STRH, ArmEncoder.STRB,
        TO_INT, TO_REFERENCE,
    };

    /** The table's instruction for a facade method name; CompilerError for a name it does not know. */
    static int instructionFor(String name) {
        for (int i = 0; i < NAMES.length; i++) {
            if (NAMES[i].equals(name)) {
                return INSTRUCTIONS[i];
            }
        }
        throw new CompilerError("no inline expansion of " + FACADE + "." + name);
    }

    /** Expands a call of facade method m at the current instruction. */
    static void expand(Compiler compiler, MethodInfo m) {
        OperandStack stack = compiler.stack;
        int instruction = instructionFor(m.getName());
        switch (instruction) {
        case TO_INT:
        case TO_REFERENCE: {
            int s = stack.depth - 1;
            stack.type[s] = instruction == TO_INT ? -OperandStack.INT : -OperandStack.REFERENCE;
            stack.origin[s] = 0;
            return;
        }
        case ArmEncoder.STR:
        case ArmEncoder.STRH:
        case ArmEncoder.STRB: {
            stack.pop(2);
            int a = stack.depth;
            int address = stack.entryRegister(a);
            int value = stack.entryRegister(a + 1);
            transfer(instruction, value, address);
            return;
        }
        default: {
            stack.pop(1);
            int a = stack.depth;
            compiler.peekStore();
            int address = stack.entryRegister(a);
            int u = stack.resultRegister(a);
            transfer(instruction, u, address);
            stack.pushRegister(OperandStack.INT, u);
            return;
        }
        }
    }

    private static void transfer(int instruction, int rd, int rn) {
        if (instruction == ArmEncoder.LDR || instruction == ArmEncoder.STR || instruction == ArmEncoder.LDRB
                || instruction == ArmEncoder.STRB) {
            ArmAssembler.transfer(instruction, rd, rn, 0);
        } else {
            ArmAssembler.transferHalf(instruction, rd, rn, 0);
        }
    }

    private MemoryIntrinsics() {
    }
}
