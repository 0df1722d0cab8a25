package com.torv.vm.stacks;

import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.Uninterruptible;

/**
 * The frame rule that every walk over compiled frames follows: a frame saved
 * k callee-saved registers, r4 at fp - 12 - 4k upward, where k comes from
 * the distance between its saved frame words and its lower bound (the
 * stack pointer it had at its call); only frames that save all six lower sp
 * further.
 */
public final class CompiledFrames implements Uninterruptible {
    public static final int SAVED_REGISTERS = 6;

    /** How many of r4-r9 the frame at fp saved, given its lower bound. */
    public static int savedRegisters(int fp, int bound) {
        return Math.max(0, Math.min(SAVED_REGISTERS, (fp + RuntimeLayout.FRAME_CALLER_FP - bound) >> 2));
    }

    /**
     * Steps the tracked register slots out of the frame: the registers it
     * saved are its caller's values; the others are unchanged.
     */
    public static void trackCallerRegisters(int[] slots, int fp, int saved) {
        for (int i = 0; i < saved; i++) {
            slots[i] = fp + RuntimeLayout.FRAME_CALLER_FP - 4 * (saved - i);
        }
    }

    private CompiledFrames() {
    }
}
