package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;

import com.torv.loader.arm.ArmEncoder;
import org.junit.Test;

/**
 * The operand stack's choice of a scratch register: the first of r0, r1,
 * r2, r3, ip, lr from r(slot mod 4) round that is neither avoided, nor a
 * temporary or reserved, nor held by an entry below the live limit.
 * Host only; no code is emitted (every case leaves a register free).
 */
public class OperandStackAllocationTest {
    private static final int[] SCRATCH = {0, 1, 2, 3, ArmEncoder.IP, ArmEncoder.LR};

    private static OperandStack emptyStack() {
        OperandStack stack = new Compiler().stack;
        stack.reset(8);
        return stack;
    }

    /** The register the documented order gives, or -1 when every one is taken. */
    private static int expected(int slot, int avoid, int taken) {
        for (int i = 0; i < SCRATCH.length; i++) {
            int r = SCRATCH[(slot % 4 + i) % SCRATCH.length];
            if (r != avoid && (taken & 1 << r) == 0) {
                return r;
            }
        }
        return -1;
    }

    @Test
    public void everyStartAvoidAndTakenSetFollowsTheScratchOrder() {
        int[] avoids = {-1, 0, 1, 2, 3, ArmEncoder.IP, ArmEncoder.LR, ArmEncoder.R5};
        OperandStack stack = emptyStack();
        for (int slot = 0; slot < 8; slot++) {
            for (int a = 0; a < avoids.length; a++) {
                for (int subset = 0; subset < 1 << SCRATCH.length; subset++) {
                    int taken = 0;
                    for (int i = 0; i < SCRATCH.length; i++) {
                        if ((subset & 1 << i) != 0) {
                            taken |= 1 << SCRATCH[i];
                        }
                    }
                    int want = expected(slot, avoids[a], taken);
                    if (want < 0) {
                        continue;
                    }
                    // Half the cases as temporaries, half as reservations: both count the same.
                    stack.restoreBusy((subset & 1) == 0 ? taken : 0);
                    stack.reserved = (subset & 1) == 0 ? 0 : taken;
                    assertEquals("slot " + slot + ", avoid " + avoids[a] + ", taken 0x" + Integer.toHexString(taken),
                            want, stack.allocate(slot, avoids[a]));
                }
            }
        }
    }

    @Test
    public void entriesInRegistersBelowTheLiveLimitAreTaken() {
        // {depth, liveTop, then the registers of slots 0, 1, ... (-1: a constant whose value is 2)}, and the
        // register the allocation for slot 0 gets.
        int[][] cases = {
            {0, 0, 0},
            {1, 1, 0, 1},
            {2, 2, 0, 1, 2},
            {3, 3, 0, 1, 2, 3},
            {4, 4, 0, 1, 2, 3, ArmEncoder.IP},
            {5, 5, 0, 1, 2, 3, ArmEncoder.IP, ArmEncoder.LR},
            {1, 3, 0, 1, 2, 3},
            {2, 1, 0, 1, 2},
            {3, 3, -1, 0, 1, 2},
            {2, 2, 1, 0, 2},
        };
        for (int c = 0; c < cases.length; c++) {
            int[] row = cases[c];
            OperandStack stack = emptyStack();
            int entries = row.length - 3;
            for (int s = 0; s < entries; s++) {
                if (row[2 + s] < 0) {
                    stack.pushConstant(OperandStack.INT, 2);
                } else {
                    stack.pushRegister(OperandStack.INT, row[2 + s]);
                }
            }
            stack.depth = row[0];
            stack.liveTop = row[1];
            assertEquals("case " + c, row[row.length - 1], stack.allocate(0, -1));
        }
    }
}
