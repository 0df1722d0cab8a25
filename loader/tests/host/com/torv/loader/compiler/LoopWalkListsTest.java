package com.torv.loader.compiler;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;

import com.torv.loader.classfile.Bytecodes;
import java.io.ByteArrayOutputStream;
import org.junit.Test;

/**
 * The loop finder's lists of a method against a plain decoding of the same
 * code: every instruction's offset, the branches with their targets in code
 * order and among them the backward ones and the switches, the invokes; over methods long enough that the lists grow several
 * times, with instructions of every length across the points where they do.
 * Then the local weights, which walk the code themselves, against weights
 * counted by hand.
 */
public class LoopWalkListsTest {
    private static final int ILOAD = 0x15;
    private static final int ILOAD_1 = 0x1b;
    private static final int LLOAD_2 = 0x20;
    private static final int ISTORE = 0x36;
    private static final int IINC = 0x84;
    private static final int IF_ICMPLT = 0xa1;
    private static final int GOTO = 0xa7;
    private static final int IDIV = 0x6c;
    private static final int IRETURN = 0xac;
    private static final int INVOKESTATIC = 0xb8;

    /** Code built instruction by instruction. */
    private static final class Code {
        final ByteArrayOutputStream bytes = new ByteArrayOutputStream();

        int at() {
            return bytes.size();
        }

        Code op(int... parts) {
            for (int part : parts) {
                bytes.write(part);
            }
            return this;
        }

        /** A two-byte branch from here to target. */
        Code branch(int op, int target) {
            int offset = target - at();
            return op(op, offset >> 8 & 0xFF, offset & 0xFF);
        }

        /** A tableswitch with cases low..high, every target (and the default) relative to here. */
        Code tableSwitch(int low, int high, int target) {
            int from = at();
            op(Bytecodes.TABLESWITCH);
            while (at() % 4 != 0) {
                op(0);
            }
            word(target - from).word(low).word(high);
            for (int c = low; c <= high; c++) {
                word(target - from);
            }
            return this;
        }

        Code word(int value) {
            return op(value >>> 24, value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
        }

        byte[] toArray() {
            return bytes.toByteArray();
        }
    }

    /**
     * A method of n rounds, each with one instruction of every length the
     * walk takes without a look and those it looks at (a forward goto over a
     * nop, idiv and aastore with their expansions' excess, a store, wide, an
     * invoke, a switch every seventh round, a backward branch closing each
     * round), then ireturn.
     */
    private static byte[] rounds(int n) {
        Code code = new Code();
        for (int i = 0; i < n; i++) {
            int head = code.at();
            code.branch(GOTO, head + 4).op(0x00).op(IDIV, Bytecodes.AASTORE);
            code.op(0x00).op(0x10, i & 0x7F).op(0x11, 0x01, i & 0xFF).op(0xc5, 0, 1, 1).op(0x57, 0x57, 0x57);
            code.op(ISTORE, 3).op(Bytecodes.WIDE, IINC, 0x01, 0x02, 0, 1).op(Bytecodes.WIDE, ILOAD, 0x01, 0x02);
            code.op(INVOKESTATIC, 0, 7).op(0x57);
            if (i % 7 == 3) {
                code.op(ILOAD_1).tableSwitch(0, 2, code.at() + 40);
            }
            code.op(ILOAD_1, ILOAD_1).branch(IF_ICMPLT, head);
        }
        return code.op(ILOAD_1, IRETURN).toArray();
    }

    @Test
    public void theListsAreThoseOfAPlainDecodingAtEverySize() {
        for (int n : new int[] {1, 5, 12, 13, 40, 100, 333}) {
            byte[] code = rounds(n);
            LoopRegions loops = new LoopRegions();
            loops.analyse(code, null, null, null);
            int count = 0;
            int branches = 0;
            int calls = 0;
            int backOrSwitch = 0;
            int excess = 0;
            int[] backOrSwitchAt = new int[code.length];
            int[] offsets = new int[code.length];
            int[] branchAt = new int[code.length];
            int[] targets = new int[code.length];
            int[] callAt = new int[code.length];
            for (int at = 0; at < code.length; at += Bytecodes.length(code, at)) {
                int op = code[at] & 0xFF;
                excess += LoopRegions.excessBytes(op);
                if (op == IF_ICMPLT || op == GOTO) {
                    int target = at + (short) Bytecodes.half(code, at + 1);
                    if (target <= at) {
                        backOrSwitchAt[backOrSwitch++] = branches;
                    }
                    branchAt[branches] = count;
                    targets[branches++] = target;
                } else if (op == Bytecodes.TABLESWITCH) {
                    backOrSwitchAt[backOrSwitch++] = branches;
                    branchAt[branches] = count;
                    targets[branches++] = LoopRegions.SWITCH;
                } else if (op == INVOKESTATIC) {
                    callAt[calls++] = at;
                }
                offsets[count++] = at;
            }
            String rounds = n + " rounds";
            assertEquals(rounds, count, loops.instructionCount());
            assertArrayEquals(rounds, prefix(offsets, count), prefix(loops.instructionOffsets(), count));
            assertEquals(rounds, branches, loops.branchCount());
            assertArrayEquals(rounds, prefix(branchAt, branches), prefix(loops.branchIndices(), branches));
            assertArrayEquals(rounds, prefix(targets, branches), prefix(loops.branchTargets(), branches));
            assertEquals(rounds, backOrSwitch, loops.backOrSwitchCount());
            assertArrayEquals(rounds, prefix(backOrSwitchAt, backOrSwitch), prefix(loops.backOrSwitch(), backOrSwitch));
            assertEquals(rounds, calls, loops.callCount());
            assertArrayEquals(rounds, prefix(callAt, calls), prefix(loops.callOffsets(), calls));
            assertEquals(rounds, n, loops.loopCount());
            assertEquals(rounds, excess, loops.expansionBytes());
        }
    }

    @Test
    public void aStoreIntoLocalZeroIsNotedInEveryForm() {
        // Each store between an iconst_0 and the method's ireturn, and whether it writes local 0.
        int[][] stores = {
            {ISTORE, 0}, {ISTORE, 3}, {0x3a, 0}, {0x3a, 1}, {0x37, 0}, {0x4b}, {0x3c}, {0x3f},
            {Bytecodes.WIDE, ISTORE, 0, 0}, {Bytecodes.WIDE, ISTORE, 1, 0}, {IINC, 0, 1},
        };
        boolean[] writesZero = {true, false, true, false, true, true, false, true, true, false, false};
        for (int i = 0; i < stores.length; i++) {
            byte[] code = new Code().op(0x03).op(stores[i]).op(0x03, IRETURN).toArray();
            LoopRegions loops = new LoopRegions();
            loops.analyse(code, null, null, null);
            assertEquals("store " + i, writesZero[i], loops.storesLocalZero());
        }
    }

    @Test
    public void codeThatEndsInsideAnInstructionIsMalformed() {
        byte[] whole = rounds(40);
        // Cut inside the last round's iinc, its backward branch, and the final ireturn's operand-less end.
        for (int cut : new int[] {whole.length - 3, whole.length - 4, whole.length - 9, 1, 2}) {
            byte[] code = new byte[cut];
            System.arraycopy(whole, 0, code, 0, cut);
            LoopRegions loops = new LoopRegions();
            loops.analyse(code, null, null, null);
            int decoded = 0;
            int at = 0;
            while (at < cut) {
                int length = Bytecodes.length(code, at);
                if (length <= 0) {
                    decoded = -1;
                    break;
                }
                at += length;
                decoded++;
            }
            assertEquals("cut at " + cut, decoded, loops.instructionCount());
        }
    }

    @Test
    public void weightsCountEachAccessByTheLoopsAroundIt() {
        Code code = new Code();
        // Local 1 once outside, local 4 (wide) and the long in 2 and 3 once in the outer loop,
        // local 1 twice and 5 once (iinc) in the inner one; a switch in between touches nothing.
        code.op(ILOAD_1, 0x57);
        int outer = code.at();
        code.op(Bytecodes.WIDE, ILOAD, 0, 4).op(0x57).op(LLOAD_2, 0x58);
        code.op(ILOAD_1).tableSwitch(0, 1, code.at() + 20);
        int inner = code.at();
        code.op(IINC, 5, 1).op(ILOAD_1, ILOAD_1).branch(IF_ICMPLT, inner);
        code.op(0x03, 0x03).branch(IF_ICMPLT, outer);
        code.op(0x03, IRETURN);
        byte[] bytes = code.toArray();
        LoopRegions loops = new LoopRegions();
        loops.analyse(bytes, null, null, null);
        int[] weights = new LocalWeights().compute(bytes, loops, 7);
        assertArrayEquals(new int[] {0, 1 + 8 + 2 * 64, 8, 8, 8, 64, 0}, prefix(weights, 7));
    }

    private static int[] prefix(int[] values, int n) {
        int[] copy = new int[n];
        System.arraycopy(values, 0, copy, 0, n);
        return copy;
    }
}
