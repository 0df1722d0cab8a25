package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;

/**
 * The thread-switch test of a backward branch folded into the branch
 * itself, so that a loop iteration ends in one conditional branch instead
 * of a conditional call and a branch. The switch request is 0 or 1; with it
 * set, cmp lr, #0 leaves Z and N clear, C set and V clear, under which EQ,
 * LT, LE and LO are false. So the branch's own comparison runs only when
 * the request is clear (predicated EQ), in a form whose condition is one of
 * those four:
 *
 * <pre>
 * retry: operands into registers
 *        ldr lr, =page; ldr lr, [lr, #-8]; cmp lr, #0   (ldr lr, [rq, #-8] when a home holds the address)
 *        g == v   cmpeq g, v              beq  H
 *        g &lt; v    cmpeq g, v              blt  H
 *        g &lt;= v   cmpeq g, v              ble  H
 *        g &gt; v    cmpeq v, g (rsbeqs ip, g, #k)    blt H
 *        g &gt;= v   cmpeq v, g (rsbeqs ip, g, #k)    ble H
 *        g != v   subeq ip, g, v; rsbeqs ip, ip, #0 (C clear iff g != v)   blo H
 *        cmp lr, #0; beq out; (map) bl preemptionEntry; b retry
 * out:
 * </pre>
 *
 * Falling through the branch of g != v leaves Z set when the comparison ran
 * (g == v made 0) and clear when the request stopped it, so that form goes
 * out on beq without testing the request again.
 *
 * A goto is "beq H" after the test, then the call and "b H". The slow path
 * starts over from the operands, so a reference compared there is loaded
 * again after a collection may have moved it: references in scratch
 * registers go to their homes first (as for the plain test), and the map of
 * the call describes the stack as it was before the operands were loaded.
 * Used only where the stack is empty at the branch (the usual loop); the
 * other branches keep the separate test. Only loops that hold a string's
 * fields (HeldStringFields) take it: the others poll (BranchTranslator's
 * threadSwitchCheck), one load and no test, but the value a loop holds
 * would be loaded again after every poll, where this form loads it on its
 * slow way only.
 */
final class BackEdgeChecks {
    private static final int RSBS = ArmEncoder.RSB + 1;

    private final Compiler compiler;
    private final OperandStack stack;

    private int[] savedKind = new int[8];
    private int[] savedValue = new int[8];

    BackEdgeChecks(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
    }

    /** Whether a backward branch takes the folded test: checks are on, nothing stays on the stack, a string is held. */
    boolean applies() {
        return compiler.preemptionChecks && stack.depth == 0 && compiler.heldStrings.holding();
    }

    /**
     * The backward conditional branch with its operands popped (slot 0, and
     * slot 1 for two operands), condition index 0-5 (eq ne lt ge gt le).
     */
    void conditional(int condition, int operands, int label) {
        int live = prepare();
        int retry = compiler.newLocalLabel();
        compiler.bindLocal(retry);
        int held = stack.busyMask();
        stack.restoreBusy(held | 1 << ArmEncoder.IP | 1 << ArmEncoder.LR);
        int g = stack.entryRegister(0);
        int v = -1;
        int k = 0;
        if (operands == 2) {
            if (stack.kind[1] == OperandStack.CONSTANT) {
                k = stack.value[1];
                if (!immediateFits(condition, k)) {
                    v = stack.temporary(g);
                    loadBound(v, k);
                }
            } else {
                v = stack.entryRegister(1);
            }
        }
        loadRequest();
        int branch = compare(condition, g, v, k);
        compiler.branchToMap(branch, label);
        stack.restoreBusy(held);
        slowPath(live, retry, condition == 1);
    }

    /** The backward goto. */
    void jump(int label) {
        int live = prepare();
        loadRequest();
        compiler.branchToMap(ArmEncoder.EQ, label);
        slowPath(live, -1, false);
        compiler.branchToMap(ArmEncoder.AL, label);
    }

    /**
     * References in scratch registers and anything in ip or lr go to their
     * homes; the stack entries are remembered for the map of the call.
     * Returns the number of live slots.
     */
    private int prepare() {
        int live = stack.spillForThreadSwitch();
        if (savedKind.length < live) {
            savedKind = new int[live];
            savedValue = new int[live];
        }
        for (int s = 0; s < live; s++) {
            savedKind[s] = stack.kind[s];
            savedValue[s] = stack.value[s];
        }
        return live;
    }

    private void loadRequest() {
        compiler.frame.loadSwitchRequest();
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.LR, 0);
    }

    /**
     * A bound that no immediate holds, in one instruction each time round:
     * mvn, else a load from the literal pool rather than two or more
     * instructions that build it.
     */
    private static void loadBound(int v, int k) {
        if (ArmOperand.encodeImmediate(~k) >= 0) {
            ArmAssembler.loadConstant(v, k);
        } else {
            BackEnd.loadLiteral(v, k, BackEnd.LITERAL_VALUE);
        }
    }

    /** Whether the constant right operand k can be an immediate of the comparison for condition. */
    private static boolean immediateFits(int condition, int k) {
        switch (condition) {
        case 0:
        case 2:
        case 5:
            return ArmOperand.encodeImmediate(k) >= 0 || ArmOperand.encodeImmediate(-k) >= 0;
        default:
            return ArmOperand.encodeImmediate(k) >= 0;
        }
    }

    /**
     * The comparison predicated on a clear request, right operand v (a
     * register) or, with v -1, the constant k; returns the branch condition.
     */
    private static int compare(int condition, int g, int v, int k) {
        int eq = ArmEncoder.EQ;
        int ip = ArmEncoder.IP;
        switch (condition) {
        case 0:
        case 2:
        case 5:
            if (v >= 0) {
                ArmAssembler.dataRegister(eq, ArmEncoder.CMP, 0, g, v);
            } else if (ArmOperand.encodeImmediate(k) >= 0) {
                ArmAssembler.dataImmediate(eq, ArmEncoder.CMP, 0, g, k);
            } else {
                ArmAssembler.dataImmediate(eq, ArmEncoder.CMN, 0, g, -k);
            }
            return condition == 0 ? ArmEncoder.EQ : condition == 2 ? ArmEncoder.LT : ArmEncoder.LE;
        case 4:
        case 3:
            if (v >= 0) {
                ArmAssembler.dataRegister(eq, ArmEncoder.CMP, 0, v, g);
            } else {
                ArmAssembler.dataImmediate(eq, RSBS, ip, g, k);
            }
            return condition == 4 ? ArmEncoder.LT : ArmEncoder.LE;
        default:
            if (v >= 0) {
                ArmAssembler.dataRegister(eq, ArmEncoder.SUB, ip, g, v);
                g = ip;
            } else if (k != 0) {
                ArmAssembler.dataImmediate(eq, ArmEncoder.SUB, ip, g, k);
                g = ip;
            }
            ArmAssembler.dataImmediate(eq, RSBS, ip, g, 0);
            return ArmEncoder.LO;
        }
    }

    /**
     * After the branch: a clear request falls out of the loop; a set one
     * calls the preemption entry under the map of the stack as it was
     * before the operands were loaded, then starts over at retry (-1: the
     * caller branches back itself). With zeroOut the flags of the fall
     * through already tell the two apart: Z set is the way out.
     */
    private void slowPath(int live, int retry, boolean zeroOut) {
        int out = compiler.newLocalLabel();
        if (retry >= 0) {
            if (!zeroOut) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.LR, 0);
            }
            compiler.branchToLocal(ArmEncoder.EQ, out);
        }
        for (int s = 0; s < live; s++) {
            stack.kind[s] = savedKind[s];
            stack.value[s] = savedValue[s];
        }
        compiler.frame.recordMap(live);
        CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.PREEMPTION_ENTRY);
        compiler.heldStrings.reloadAfterPreemption();
        if (retry >= 0) {
            compiler.branchToLocal(ArmEncoder.AL, retry);
            compiler.bindLocal(out);
        }
        stack.caches.dropFieldKeys(-1);
    }
}
