package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.vm.layout.ObjectLayout;

/**
 * A loop that clears a run of a primitive array,
 *
 * <pre>
 * for (i = start; i &lt;= bound; i++) a[i] = 0;      (or i &lt; bound)
 *
 *     goto C
 * H:  aload a; iload i; (iconst_0 | lconst_0 | fconst_0 | dconst_0); Xastore; iinc i, 1
 * C:  iload i; (constant | iload n | aload a; arraylength); if_icmple H (if_icmplt)
 * </pre>
 *
 * (an array of any primitive kind, whose zero is all zero bits; a
 * reference array keeps its loop) is cleared with one block clear when
 * nothing in it can fail: the array is not null, 0 &lt;= i and the last
 * index lies inside the array. Then i takes the value the loop leaves in it
 * and the code goes on at the test, which ends the loop at once. Any other
 * case (null, a negative start, a bound at or past the length, an empty
 * run) runs the loop as it stands, so the stores before the failing index
 * are made and the exception comes from the same instruction. The block
 * clear is bounded work on memory the array owns, a leaf that allocates
 * nothing and is no preemption point, as an array copy.
 */
final class FillLoops {
    /**
     * What the tests and the clear emit at most, before the loop's own goto:
     * about twenty instructions, more when locals lie beyond 4 KB of the frame.
     */
    static final int BYTES = 28 * 4;

    /**
     * BYTES for every loop short enough to be a clearing loop and closed by
     * if_icmplt or if_icmple: a method may clear several runs.
     */
    static int estimate(byte[] code, LoopRegions loops) {
        int[] heads = loops.loopHeads();
        int[] lasts = loops.loopLasts();
        int bytes = 0;
        for (int r = loops.loopCount() - 1; r >= 0; r--) {
            int op = code[lasts[r]] & 0xFF;
            if ((op == IF_ICMPLT || op == IF_ICMPLE) && lasts[r] - heads[r] <= 24) {
                bytes += BYTES;
            }
        }
        return bytes;
    }

    private static final int ILOAD = 0x15;
    private static final int ALOAD = 0x19;
    private static final int ILOAD_0 = 0x1a;
    private static final int ALOAD_0 = 0x2a;
    private static final int ICONST_0 = 0x03;
    private static final int LCONST_0 = 0x09;
    private static final int FCONST_0 = 0x0b;
    private static final int DCONST_0 = 0x0e;
    private static final int IASTORE = 0x4f;
    private static final int LASTORE = 0x50;
    private static final int FASTORE = 0x51;
    private static final int DASTORE = 0x52;
    private static final int BASTORE = 0x54;
    private static final int CASTORE = 0x55;
    private static final int SASTORE = 0x56;
    private static final int IINC = 0x84;
    private static final int IF_ICMPLT = 0xa1;
    private static final int IF_ICMPLE = 0xa4;
    private static final int ARRAYLENGTH = 0xbe;

    private final Compiler compiler;
    // What the match found: the array and index locals, the bound, the element size.
    private int array;
    private int index;
    private int boundLocal;
    private int bound;
    private boolean boundIsLength;
    private int shift;
    private boolean inclusive;
    private int length;

    FillLoops(Compiler compiler) {
        this.compiler = compiler;
    }

    /**
     * Before the goto at at to target, with an empty operand stack: the
     * block clear when the loop it enters is a clearing loop (see above).
     */
    void emit(int at, int target) {
        if (!matches(compiler.bytecode, at, target)) {
            return;
        }
        CompiledFrame frame = compiler.frame;
        int r0 = ArmEncoder.R0;
        int r1 = ArmEncoder.R1;
        int r2 = ArmEncoder.R2;
        int r3 = ArmEncoder.R3;
        int loop = compiler.newLocalLabel();
        // r0-r3 are the clear's; a frame store far out takes its base register from elsewhere.
        OperandStack stack = compiler.stack;
        int held = stack.busyMask();
        stack.restoreBusy(held | 1 << r0 | 1 << r1 | 1 << r2 | 1 << r3);
        readLocal(frame, r0, array);
        readLocal(frame, r1, index);
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, r0, 0);
        compiler.branchToLocal(ArmEncoder.EQ, loop);
        ArmAssembler.transfer(ArmEncoder.LDR, r3, r0, ObjectLayout.ARRAY_LENGTH);
        if (boundIsLength) {
            ArmAssembler.move(r2, r3);
        } else if (boundLocal >= 0) {
            readLocal(frame, r2, boundLocal);
        } else {
            ArmAssembler.loadConstant(r2, bound);
        }
        // 0 <= i, i <= bound (i < bound), bound < length (bound <= length): else the loop as it stands.
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, r1, 0);
        compiler.branchToLocal(ArmEncoder.LT, loop);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, r1, r2);
        compiler.branchToLocal(inclusive ? ArmEncoder.GT : ArmEncoder.GE, loop);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, r2, r3);
        compiler.branchToLocal(inclusive ? ArmEncoder.GE : ArmEncoder.GT, loop);
        // i leaves the loop as bound + 1 (bound); the run is [i, that) in elements.
        if (inclusive) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, r2, r2, 1);
        }
        ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, r0, r0, r1, ArmEncoder.LSL, shift);
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, r0, r0, ObjectLayout.ARRAY_ELEMENTS);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUB, r1, r2, r1);
        if (shift > 0) {
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.MOV, r1, 0, r1, ArmEncoder.LSL, shift);
        }
        writeLocal(frame, r2, index);
        frame.recordMap(0);
        CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.CLEAR_MEMORY);
        compiler.bindLocal(loop);
        stack.restoreBusy(held);
        // Either way on: i may have changed, and the fields' cached values are forgotten as after any call.
        stack.dropLocal(index);
        stack.afterCall();
    }

    private static void readLocal(CompiledFrame frame, int rd, int local) {
        int home = frame.localRegister(local);
        if (home >= 0) {
            ArmAssembler.move(rd, home);
        } else {
            frame.load(rd, frame.localOffset(local));
        }
    }

    private static void writeLocal(CompiledFrame frame, int rs, int local) {
        int home = frame.localRegister(local);
        if (home >= 0) {
            ArmAssembler.move(home, rs);
        } else {
            frame.store(rs, frame.localOffset(local));
        }
    }

    /** Whether the goto at at enters a clearing loop whose test is at target; sets the fields. */
    private boolean matches(byte[] code, int at, int target) {
        int head = at + 3;
        int k = head;
        array = loadedLocal(code, k, ALOAD, ALOAD_0);
        if (array < 0) {
            return false;
        }
        k += length;
        index = loadedLocal(code, k, ILOAD, ILOAD_0);
        if (index < 0 || index == array) {
            return false;
        }
        k += length;
        if (k + 5 > target) {
            return false;
        }
        shift = zeroStoreShift(code[k] & 0xFF, code[k + 1] & 0xFF);
        if (shift < 0 || (code[k + 2] & 0xFF) != IINC || (code[k + 3] & 0xFF) != index || code[k + 4] != 1
                || k + 5 != target) {
            return false;
        }
        // The test: iload i; the bound; if_icmple or if_icmplt back to the head.
        k = target;
        if (loadedLocal(code, k, ILOAD, ILOAD_0) != index) {
            return false;
        }
        k += length;
        boundLocal = -1;
        boundIsLength = false;
        if (loadedLocal(code, k, ALOAD, ALOAD_0) == array && k + length < code.length
                && (code[k + length] & 0xFF) == ARRAYLENGTH) {
            boundIsLength = true;
            k += length + 1;
        } else if ((boundLocal = loadedLocal(code, k, ILOAD, ILOAD_0)) >= 0) {
            if (boundLocal == index || boundLocal == array) {
                return false;
            }
            k += length;
        } else {
            long c = LoopRegions.constantAt(code, k, compiler.constantPool);
            if (c == LoopRegions.NOT_CONSTANT) {
                return false;
            }
            bound = (int) c;
            int op = code[k] & 0xFF;
            k += op == 0x10 || op == 0x12 ? 2 : op == 0x11 || op == 0x13 ? 3 : 1;
        }
        if (k + 3 > code.length) {
            return false;
        }
        int branch = code[k] & 0xFF;
        if (branch != IF_ICMPLE && branch != IF_ICMPLT
                || k + (short) ((code[k + 1] & 0xFF) << 8 | code[k + 2] & 0xFF) != head) {
            return false;
        }
        inclusive = branch == IF_ICMPLE;
        // Straight-line code: no way into the loop but its head and its test.
        for (int pc = head + 1; pc < k + 3; pc++) {
            if (pc != target && compiler.labels.isMapPoint(pc)) {
                return false;
            }
        }
        return true;
    }

    /**
     * The element size's shift of a zero pushed by push and stored by store
     * into an array of the store's kind (a zero of every kind is all zero
     * bits), or -1 for another pair.
     */
    private static int zeroStoreShift(int push, int store) {
        switch (store) {
        case BASTORE:
            return push == ICONST_0 ? 0 : -1;
        case CASTORE:
        case SASTORE:
            return push == ICONST_0 ? 1 : -1;
        case IASTORE:
            return push == ICONST_0 ? 2 : -1;
        case FASTORE:
            return push == FCONST_0 ? 2 : -1;
        case LASTORE:
            return push == LCONST_0 ? 3 : -1;
        case DASTORE:
            return push == DCONST_0 ? 3 : -1;
        default:
            return -1;
        }
    }

    /** The local an iload or aload (by kind, short or indexed form) at k reads, with its length; -1 for another instruction. */
    private int loadedLocal(byte[] code, int k, int indexed, int first) {
        if (k >= code.length) {
            return -1;
        }
        int op = code[k] & 0xFF;
        if (op == indexed && k + 1 < code.length) {
            length = 2;
            return code[k + 1] & 0xFF;
        }
        if (op >= first && op < first + 4) {
            length = 1;
            return op - first;
        }
        return -1;
    }
}
