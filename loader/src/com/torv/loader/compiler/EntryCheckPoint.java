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
            int op = code[pc] & 0xFF;
            if (!isSimple(op)) {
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
     * there walks the stack: simple ones (isSimple) without element loads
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
        for (int k = 0; k < n && starts[k] < end; k++) {
            int pc = starts[k];
            int op = code[pc] & 0xFF;
            if (!isSimple(op) || op >= 0x2e && op <= 0x35 || op >= 0x4f && op <= 0x56 || op == 0xb2 || op == 0xbe) {
                return false;
            }
            if (b < branchCount && branches[b] == k && targets[b++] <= pc) {
                return false;
            }
            if (op == 0xb4 && !(thisKept && k > 0 && (code[starts[k - 1]] & 0xFF) == 0x2a && !branchedTo(found, pc))) {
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

    /**
     * Loads and stores of locals, constants, array loads, int arithmetic
     * without division, the conditional branches and goto, field loads,
     * arraylength and the returns: instructions that make no call and take
     * no helper beyond a trap.
     */
    private static boolean isSimple(int op) {
        if (op <= 0x11 || (op >= 0x15 && op <= 0x35)) {
            return true;
        }
        if (op >= 0x36 && op <= 0x56) {
            return op != 0x53;
        }
        switch (op) {
            case 0x57: case 0x59:
            case 0x60: case 0x64: case 0x68: case 0x74:
            case 0x78: case 0x7a: case 0x7c: case 0x7e: case 0x80: case 0x82:
            case 0x84: case 0x91: case 0x92: case 0x93:
            case 0xb2: case 0xb4: case 0xbe: case 0xc6: case 0xc7:
                return true;
            default:
                return (op >= 0x99 && op <= Bytecodes.GOTO) || isReturn(op);
        }
    }
}
