package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.classfile.Bytecodes;
import com.torv.vm.classes.MethodInfo;

/**
 * A guard that returns at once, tested before the frame is made. A method
 * that starts by comparing an argument with a constant or with another
 * argument, and on one side returns an argument, a constant or nothing,
 *
 * <pre>
 * static int fib(int n) { return n &lt; 2 ? n : fib(n - 1) + fib(n - 2); }
 * void set(Object o) { if (o == null) return; ... }
 * </pre>
 *
 * gets the same test on the entry registers ahead of the entry push:
 *
 * <pre>
 *         cmp rA, #k (or rB)
 *         mov&lt;exit&gt; r0, rK (or #c)
 *         mov&lt;exit&gt; pc, lr
 *         push ... (the method as before, its test again at its start)
 * </pre>
 *
 * The returning side runs no instruction that can trap, call or wait, so
 * no frame can be asked for there: no collection, no stack walk, no
 * preemption point (the entry test already waits for the calling path),
 * and the callee-saved registers are untouched. The other side pays two
 * instructions. Only the arguments passed in r0-r3 are read, and only ints
 * and references, so that a register holds each value whole.
 *
 * <p>The calls the class makes later of such a static method test the guard
 * themselves, on the argument registers, and make the call only on the
 * other side ({@code cmp r0, #2; blge fib}): under the emulator a call and
 * its return cost far more than their two instructions. And since the
 * entry made the test, the body's own test of it (the guard's branch) is a
 * plain branch, or nothing, unless something can branch back into it.
 */
final class EarlyReturn {
    /** What the guard may emit: a compare, a move and the return (a constant in one move). */
    static final int BYTES = 3 * 4;

    private static final int ICONST_M1 = 0x02;
    private static final int ICONST_5 = 0x08;
    private static final int BIPUSH = 0x10;
    private static final int SIPUSH = 0x11;
    private static final int ACONST_NULL = 0x01;
    private static final int ILOAD_0 = 0x1a;
    private static final int ALOAD_0 = 0x2a;
    private static final int ALOAD_3 = 0x2d;
    private static final int IFEQ = 0x99;
    private static final int IF_ICMPEQ = 0x9f;
    private static final int IF_ICMPLE = 0xa4;
    private static final int IF_ACMPEQ = 0xa5;
    private static final int IF_ACMPNE = 0xa6;
    private static final int IRETURN = 0xac;
    private static final int ARETURN = 0xb0;
    private static final int RETURN = 0xb1;
    private static final int IFNULL = 0xc6;
    private static final int IFNONNULL = 0xc7;
    /** ARM conditions of eq ne lt ge gt le, the order of ifeq .. ifle and if_icmpeq .. if_icmple. */
    private static final int[] CONDITIONS = {
        ArmEncoder.EQ, ArmEncoder.NE, ArmEncoder.LT, ArmEncoder.GE, ArmEncoder.GT, ArmEncoder.LE,
    };

    // The operand last read by operand(): a register (0-3) or a constant.
    private int register;
    private int constant;
    private int length;
    /** Whether the side returnsAt accepted returns a value (else it is a plain return). */
    private boolean returnedValue;

    // The guard match() found: the compare's registers (right -1 for the constant k), the
    // condition on which it returns, and what it returns (register, else constant, when returnedValue).
    private int left;
    private int right;
    private int k;
    private int exit;

    private int branchAt;
    private boolean fallThroughReturns;

    /**
     * The offset of the body's own test of the guard emitted for the method
     * being compiled, -1 for none; bodyTestTaken: whether the body takes that
     * branch always (the entry returned on its other side), else never.
     */
    int bodyTest = -1;
    boolean bodyTestTaken;

    // The guards of the class's methods compiled so far, for the calls that come after them.
    private MethodInfo[] guarded = new MethodInfo[4];
    private int[] guardWords = new int[12];
    private int guardCount;

    /**
     * What the guards at calls may emit in a method with arguments of
     * argWords words: at most a compare and a move before each invokestatic,
     * when the class has a guard to test (none so far, and none at the
     * method's own entry, as in most classes: nothing).
     */
    int callBytes(byte[] code, int argWords, LoopRegions loops) {
        if (loops.instructionCount() <= 0 || guardCount == 0 && !match(code, argWords)) {
            return 0;
        }
        int[] at = loops.callOffsets();
        int bytes = 0;
        for (int i = loops.callCount() - 1; i >= 0; i--) {
            if ((code[at[i]] & 0xFF) == Bytecodes.INVOKESTATIC) {
                bytes += 2 * 4;
            }
        }
        return bytes;
    }

    /** Forgets the guards of the last class. */
    void prepare() {
        for (int i = 0; i < guardCount; i++) {
            guarded[i] = null;
        }
        guardCount = 0;
    }

    /**
     * Emits the guard of method m, whose verified code has arguments that
     * fill argWords words, when the code starts with one (the verifier has
     * matched each return with the method's result, so the return read says
     * which), and keeps it for the calls of m that the class makes later.
     */
    void emit(MethodInfo m, byte[] code, int argWords, int firstPoint) {
        if (!match(code, argWords)) {
            return;
        }
        emitTestAndResult();
        ArmAssembler.dataRegister(exit, ArmEncoder.MOV, ArmEncoder.PC, 0, ArmEncoder.LR);
        keep(m);
        // Nothing branches into the guard's instructions: the body's test sees the values the entry tested.
        int target = branchAt + (short) ((code[branchAt + 1] & 0xFF) << 8 | code[branchAt + 2] & 0xFF);
        if (firstPoint > branchAt && (!fallThroughReturns || target > branchAt + 2)) {
            bodyTest = branchAt;
            bodyTestTaken = fallThroughReturns;
        }
    }

    /** A new method: no body test known yet. */
    void startMethod() {
        bodyTest = -1;
    }

    /**
     * At a direct call of m, a method of the compiled class compiled before
     * this call (or the method being compiled), with its arguments in place:
     * when m's code got a guard at its entry, emits the guard's test and the
     * result of its returning side into r0, and answers the condition on
     * which the call must still be made; else AL. The returning side touches
     * no memory and no frame, so skipping the call on it is the same as
     * making it.
     */
    int emitAtCall(MethodInfo m) {
        if (!recall(m)) {
            return ArmEncoder.AL;
        }
        emitTestAndResult();
        return exit ^ 1;
    }

    /** Drops m's kept guard: its compilation failed, and its callers must reach the failure. */
    void forget(MethodInfo m) {
        for (int i = 0; i < guardCount; i++) {
            if (guarded[i] == m) {
                guarded[i] = null;
            }
        }
    }

    /**
     * Reads the guard at the start of code into the fields above; false
     * when the code does not start with one.
     */
    private boolean match(byte[] code, int argWords) {
        int words = Math.min(argWords, 4);
        int at = 0;
        if (!operand(code, at, words) || register < 0) {
            return false;
        }
        left = register;
        at += length;
        int op = at < code.length ? code[at] & 0xFF : 0;
        right = -1;
        k = 0;
        int condition;
        int branch = at;
        if (op >= IFEQ && op <= IFEQ + 5 || op == IFNULL || op == IFNONNULL) {
            condition = op == IFNULL ? ArmEncoder.EQ : op == IFNONNULL ? ArmEncoder.NE : CONDITIONS[op - IFEQ];
        } else {
            if (!operand(code, at, words)) {
                return false;
            }
            right = register;
            k = constant;
            at += length;
            branch = at;
            op = at < code.length ? code[at] & 0xFF : 0;
            if (op >= IF_ICMPEQ && op <= IF_ICMPLE) {
                condition = CONDITIONS[op - IF_ICMPEQ];
            } else if ((op == IF_ACMPEQ || op == IF_ACMPNE) && right >= 0) {
                condition = op == IF_ACMPEQ ? ArmEncoder.EQ : ArmEncoder.NE;
            } else {
                return false;
            }
            if (right < 0 && ArmOperand.encodeImmediate(k) < 0) {
                return false;
            }
        }
        if (branch + 3 > code.length) {
            return false;
        }
        int target = branch + (short) ((code[branch + 1] & 0xFF) << 8 | code[branch + 2] & 0xFF);
        // The side that returns: the fall-through, else the target.
        fallThroughReturns = returnsAt(code, branch + 3, words);
        if (fallThroughReturns) {
            exit = condition ^ 1;
        } else if (target > branch + 2 && returnsAt(code, target, words)) {
            exit = condition;
        } else {
            return false;
        }
        branchAt = branch;
        return true;
    }

    /** The compare of the guard match() or recall() read, and the move of its result into r0 on its exit. */
    private void emitTestAndResult() {
        if (right >= 0) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, left, right);
        } else {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, left, k);
        }
        if (returnedValue) {
            if (register >= 0) {
                if (register != ArmEncoder.R0) {
                    ArmAssembler.dataRegister(exit, ArmEncoder.MOV, ArmEncoder.R0, 0, register);
                }
            } else {
                ArmAssembler.dataImmediate(exit, ArmEncoder.MOV, ArmEncoder.R0, 0, constant);
            }
        }
    }

    /** Keeps the guard just matched as m's: three words, the registers and condition, k and the constant. */
    private void keep(MethodInfo m) {
        if (guardCount == guarded.length) {
            MethodInfo[] more = new MethodInfo[guardCount * 2];
            System.arraycopy(guarded, 0, more, 0, guardCount);
            guarded = more;
            int[] words = new int[guardCount * 6];
            System.arraycopy(guardWords, 0, words, 0, guardCount * 3);
            guardWords = words;
        }
        int i = guardCount++;
        guarded[i] = m;
        guardWords[3 * i] = left | (right + 1) << 4 | exit << 8 | (returnedValue ? 1 : 0) << 12 | (register + 1) << 16;
        guardWords[3 * i + 1] = k;
        guardWords[3 * i + 2] = constant;
    }

    /** Reads m's kept guard into the fields match() fills; false when m has none. */
    private boolean recall(MethodInfo m) {
        for (int i = 0; i < guardCount; i++) {
            if (guarded[i] == m) {
                int w = guardWords[3 * i];
                left = w & 0xF;
                right = (w >> 4 & 0xF) - 1;
                exit = w >> 8 & 0xF;
                returnedValue = (w >> 12 & 1) != 0;
                register = (w >> 16 & 0xF) - 1;
                k = guardWords[3 * i + 1];
                constant = guardWords[3 * i + 2];
                return true;
            }
        }
        return false;
    }

    /**
     * Whether the code at at returns at once: a return, or a value this
     * class reads (left in register or constant, and returnedValue set)
     * then ireturn or areturn, or a goto to one.
     */
    private boolean returnsAt(byte[] code, int at, int words) {
        returnedValue = false;
        if (at >= code.length) {
            return false;
        }
        if ((code[at] & 0xFF) == RETURN) {
            return true;
        }
        if (!operand(code, at, words) || register < 0 && ArmOperand.encodeImmediate(constant) < 0) {
            return false;
        }
        int next = at + length;
        if (next >= code.length) {
            return false;
        }
        int op = code[next] & 0xFF;
        if (op == Bytecodes.GOTO && next + 2 < code.length) {
            int to = next + (short) ((code[next + 1] & 0xFF) << 8 | code[next + 2] & 0xFF);
            op = to > next && to < code.length ? code[to] & 0xFF : 0;
        }
        returnedValue = op == IRETURN || op == ARETURN;
        return returnedValue;
    }

    /**
     * Reads the instruction at at as an operand: iload_n or aload_n of an
     * argument word in r0-r3 (register), or an int constant or null
     * (constant, register -1); false for anything else.
     */
    private boolean operand(byte[] code, int at, int words) {
        if (at >= code.length) {
            return false;
        }
        int op = code[at] & 0xFF;
        register = -1;
        length = 1;
        if (op >= ILOAD_0 && op < ILOAD_0 + 4 || op >= ALOAD_0 && op <= ALOAD_3) {
            int n = (op - ILOAD_0) & 3;
            register = n;
            return n < words;
        }
        if (op == ACONST_NULL) {
            constant = 0;
            return true;
        }
        if (op >= ICONST_M1 && op <= ICONST_5) {
            constant = op - ICONST_M1 - 1;
            return true;
        }
        if (op == BIPUSH && at + 1 < code.length) {
            constant = code[at + 1];
            length = 2;
            return true;
        }
        if (op == SIPUSH && at + 2 < code.length) {
            constant = (short) ((code[at + 1] & 0xFF) << 8 | code[at + 2] & 0xFF);
            length = 3;
            return true;
        }
        return false;
    }
}
