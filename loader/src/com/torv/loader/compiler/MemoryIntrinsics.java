package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.link.Linker;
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
 *
 * An address a + d or a - d with a constant d that the transfer's offset
 * holds (-4095 .. 4095 for words and bytes, -255 .. 255 for halfwords and
 * signed bytes) takes no add: "ldr u, [a, #d]". The add is left out when the
 * call follows it directly (a load) or after a single push of an int local
 * or constant (a store's value), and no other path joins the code there.
 */
final class MemoryIntrinsics {
    static final String FACADE = "com.torv.vm.Memory";
    private static final int ICONST_M1 = 0x02;
    private static final int ICONST_5 = 0x08;
    private static final int BIPUSH = 0x10;
    private static final int SIPUSH = 0x11;
    private static final int ILOAD = 0x15;
    private static final int ILOAD_0 = 0x1a;
    private static final int ILOAD_3 = 0x1d;
    private static final int IADD = 0x60;
    private static final int ISUB = 0x64;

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
            int offset = foldedOffset(compiler, a);
            int address = stack.entryRegister(a);
            int value = stack.entryRegister(a + 1);
            transfer(instruction, value, address, offset);
            return;
        }
        default: {
            stack.pop(1);
            int a = stack.depth;
            int offset = foldedOffset(compiler, a);
            compiler.peekStore();
            int address = stack.entryRegister(a);
            int u = stack.resultRegister(a);
            transfer(instruction, u, address, offset);
            stack.pushRegister(OperandStack.INT, u);
            return;
        }
        }
    }

    /**
     * Whether the constant add of d to the entry of slot l (the current
     * instruction, whose operands are popped) is left to the facade call that
     * follows; if so, the entry stays as it was, now an int, and the call
     * adds d in its transfer.
     */
    static boolean foldsOffset(Compiler compiler, int l, int d) {
        byte[] code = compiler.bytecode;
        int at = compiler.pc;
        int current = code[compiler.instructionStart] & 0xFF;
        // Only the bytecodes' own adds (an iinc stores its sum), and only where the facade is expanded at all.
        if (current != IADD && current != ISUB || !compiler.sink.isImage() || at >= code.length
                || compiler.joinsAhead(at)) {
            return false;
        }
        int op = code[at] & 0xFF;
        boolean store = false;
        if (op != Bytecodes.INVOKESTATIC) {
            int push = intPushLength(op);
            if (push == 0 || at + push >= code.length || compiler.joinsAhead(at + push)) {
                return false;
            }
            at += push;
            store = true;
            if ((code[at] & 0xFF) != Bytecodes.INVOKESTATIC) {
                return false;
            }
        }
        if (at + 2 >= code.length) {
            return false;
        }
        MethodInfo m;
        try {
            m = compiler.resolved.method(compiler.constantPool, Bytecodes.half(code, at + 1), Linker.INVOKE_STATIC);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            // The call raises its error when it is compiled.
            return false;
        }
        if (!compiler.expandsFacade(m.cls)) {
            return false;
        }
        int instruction = instructionFor(m.getName());
        boolean isStore = instruction == ArmEncoder.STR || instruction == ArmEncoder.STRH
                || instruction == ArmEncoder.STRB;
        boolean isLoad = instruction >= 0 && !isStore;
        int range = instruction == ArmEncoder.LDR || instruction == ArmEncoder.STR || instruction == ArmEncoder.LDRB
                || instruction == ArmEncoder.STRB ? 4095 : 255;
        if ((store ? !isStore : !isLoad) || d < -range || d > range) {
            return false;
        }
        OperandStack stack = compiler.stack;
        stack.type[l] = -OperandStack.INT;
        stack.origin[l] = 0;
        stack.depth = l + 1;
        stack.offsetUse = at;
        stack.offsetSlot = l;
        stack.offsetDelta = d;
        return true;
    }

    /** The length of an instruction that only pushes an int local or constant (no code of its own), else 0. */
    private static int intPushLength(int op) {
        if (op >= ICONST_M1 && op <= ICONST_5 || op >= ILOAD_0 && op <= ILOAD_3) {
            return 1;
        }
        if (op == BIPUSH || op == ILOAD) {
            return 2;
        }
        return op == SIPUSH ? 3 : 0;
    }

    /** The offset an add folded into the call at the current instruction left for the address in slot a, else 0. */
    private static int foldedOffset(Compiler compiler, int a) {
        OperandStack stack = compiler.stack;
        if (stack.offsetUse != compiler.instructionStart) {
            return 0;
        }
        stack.offsetUse = -1;
        if (stack.offsetSlot != a) {
            throw new CompilerError("folded address offset lost");
        }
        return stack.offsetDelta;
    }

    private static void transfer(int instruction, int rd, int rn, int offset) {
        if (instruction == ArmEncoder.LDR || instruction == ArmEncoder.STR || instruction == ArmEncoder.LDRB
                || instruction == ArmEncoder.STRB) {
            ArmAssembler.transfer(instruction, rd, rn, offset);
        } else {
            ArmAssembler.transferHalf(instruction, rd, rn, offset);
        }
    }

    private MemoryIntrinsics() {
    }
}
