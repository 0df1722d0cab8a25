package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;

/**
 * Where a method that calls may make its entry test (the stack limit, and
 * the switch request in a method that is a preemption point) later than at
 * its entry: at a block boundary that every path to a call passes.
 * The instructions before it are simple ones that neither call nor take a
 * lock, and every branch among them goes forward, to that boundary, or to a
 * return; so a path that returns early ("n < 2 ? n : ...", "if (x == null)
 * return") runs like a leaf method's code and tests nothing, and every path
 * that calls still tests before its first call. The boundary has an empty
 * operand stack, so every live value is in its home. A boundary that a later
 * branch or a switch may reach again is refused, so the test runs at most
 * once per call.
 */
final class EntryCheckPoint {
    /**
     * Per opcode, as a character: '0' for an instruction that is not simple;
     * the simple ones (loads and stores of locals, constants, array loads
     * and stores but aastore, pop, dup, int arithmetic without division,
     * the conditional branches and goto, field loads, arraylength and the
     * returns: instructions that make no call and take no helper beyond a
     * trap) '1' when they may trap (element loads and stores, static field
     * loads, arraylength), '3' for getfield, '2' for the others. A constant
     * text: no static initialiser.
     */
    static final String KINDS =
              "2222222222222222" // 00
            + "2200022222222222" // 10
            + "2222222222222211" // 20
            + "1111112222222222" // 30
            + "2222222222222221" // 40
            + "1110111202000000" // 50
            + "2000200020000000" // 60
            + "0000200020202020" // 70
            + "2020200000000000" // 80
            + "0222000002222222" // 90
            + "2222222200002222" // a0
            + "2210300000000010" // b0
            + "0000002200000000" // c0
            + "0000000000000000" // d0
            + "0000000000000000" // e0
            + "0000000000000000"; // f0
    private static final char NOT_SIMPLE = '0';
    private static final char TRAP_FREE = '2';
    private static final char GETFIELD = '3';

    private EntryCheckPoint() {
    }

    /**
     * The offset of that boundary in the code the loop finder analysed last,
     * or 0 when the test stays at the entry.
     */
    static int find(byte[] code, char[] stackMap, LoopRegions found) {
        int n = found.instructionCount();
        if (n <= 0 || stackMap == null) {
            return 0;
        }
        int[] starts = found.instructionOffsets();
        int[] targets = found.branchTargets();
        int[] branches = found.branchIndices();
        int branchCount = found.branchCount();
        int count = stackMap[0];
        int point = 0;
        int k = 0;
        // The next branch of the list (in code order): at k or after it.
        int b = 0;
        // The last boundary before the first other instruction that the branches before it do not pass
        // (a branch to a return passes nothing).
        int reach = 0;
        for (; k < n; k++) {
            int pc = starts[k];
            if (pc > 0 && pc >= reach && emptyStackAt(stackMap, count, pc)) {
                point = pc;
            }
            if (KINDS.charAt(code[pc] & 0xFF) == NOT_SIMPLE) {
                break;
            }
            if (b < branchCount && branches[b] == k) {
                // A simple instruction is no switch: the target is an offset.
                int target = targets[b++];
                if (target <= pc || target >= code.length) {
                    break;
                }
                if (!isReturn(code[target] & 0xFF)) {
                    reach = Math.max(reach, target);
                }
            }
        }
        if (point == 0 || k == n) {
            return 0;
        }
        for (int j = 0; j < branchCount; j++) {
            int target = targets[j];
            if (starts[branches[j]] >= point && (target == point || target == LoopRegions.SWITCH)) {
                return 0;
            }
        }
        return point;
    }

    /**
     * Whether no instruction before end can call or trap, so that nothing
     * there walks the stack: simple ones (KINDS) without element loads
     * and stores, static fields and array lengths, branching forward only;
     * a field load only of this (thisKept: an instance method that never
     * stores local 0), right after aload_0 with no branch to the load.
     */
    static boolean trapFreeBefore(byte[] code, LoopRegions found, int end, boolean thisKept) {
        int n = found.instructionCount();
        if (n <= 0) {
            return false;
        }
        int[] starts = found.instructionOffsets();
        int[] targets = found.branchTargets();
        int[] branches = found.branchIndices();
        int branchCount = found.branchCount();
        // The next branch of the list (in code order): at k or after it.
        int b = 0;
        for (int k = 0; k < n; k++) {
            int pc = starts[k];
            if (pc >= end) {
                break;
            }
            char kind = KINDS.charAt(code[pc] & 0xFF);
            // TRAP_FREE and GETFIELD differ in the low bit alone: one compare for both.
            if ((kind | (TRAP_FREE ^ GETFIELD)) != GETFIELD) {
                return false;
            }
            if (b < branchCount && branches[b] == k && targets[b++] <= pc) {
                return false;
            }
            if (kind == GETFIELD && !(thisKept && k > 0 && (code[starts[k - 1]] & 0xFF) == 0x2a && !branchedTo(found, pc))) {
                return false;
            }
        }
        return true;
    }

    private static boolean branchedTo(LoopRegions found, int pc) {
        int[] targets = found.branchTargets();
        int branchCount = found.branchCount();
        for (int j = 0; j < branchCount; j++) {
            int target = targets[j];
            if (target == pc || target == LoopRegions.SWITCH) {
                return true;
            }
        }
        return false;
    }

    /**
     * Whether a stack-map entry is at pc with an empty operand stack: at a
     * boundary slots 0 and 1 are in r0 and r1, which the test's call does
     * not keep and its map does not name.
     */
    private static boolean emptyStackAt(char[] stackMap, int count, int pc) {
        int i = StackMapLabels.entryAt(stackMap, count, pc);
        if (i < 0) {
            return false;
        }
        int stackList = stackMap[count + 2 + 2 * i];
        return stackList == 0 || stackMap[stackList] == 0;
    }

    private static boolean isReturn(int op) {
        return op >= 0xac && op <= 0xb1;
    }
}
