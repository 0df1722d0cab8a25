package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;

/**
 * Moves of operand-stack entries into fixed places: consecutive registers
 * (the block-boundary registers, the first argument words of a call) as one
 * parallel move, and the argument words beyond the fourth into the outgoing
 * words of the frame, which are also the homes of the upper stack slots.
 */
final class StackMoves {
    private final OperandStack stack;
    private final CompiledFrame frame;
    /** Source registers of moveEntriesToRegisters (at most four moves). */
    private final int[] moveSources = new int[4];

    StackMoves(OperandStack stack, CompiledFrame frame) {
        this.stack = stack;
        this.frame = frame;
    }

    /**
     * Moves count consecutive entries from firstSlot into consecutive
     * registers from firstRegister: register sources as one parallel move
     * (a cycle is broken through a free scratch register), then the entries
     * that need a load.
     */
    void moveEntriesToRegisters(int firstRegister, int firstSlot, int count) {
        // OperandStack tries moveOne and moveTwo first (the same moves for the counts they take).
        int[] kind = stack.kind;
        int[] value = stack.value;
        int[] source = moveSources;
        for (int i = 0; i < count; i++) {
            source[i] = stack.registerOf(firstSlot + i);
        }
        int pending = 0;
        for (int i = 0; i < count; i++) {
            if (source[i] >= 0 && source[i] != firstRegister + i) {
                pending |= 1 << i;
            }
        }
        while (pending != 0) {
            boolean moved = false;
            for (int i = 0; i < count; i++) {
                if ((pending & 1 << i) == 0) {
                    continue;
                }
                int target = firstRegister + i;
                boolean blocked = false;
                for (int j = 0; j < count; j++) {
                    if (j != i && (pending & 1 << j) != 0 && source[j] == target) {
                        blocked = true;
                    }
                }
                if (!blocked) {
                    ArmAssembler.move(target, source[i]);
                    pending &= ~(1 << i);
                    moved = true;
                }
            }
            if (!moved) {
                // Every pending target is still a source: park one target's value.
                int i = 0;
                while ((pending & 1 << i) == 0) {
                    i++;
                }
                int target = firstRegister + i;
                int spare = spareRegister(firstRegister, count);
                ArmAssembler.move(spare, target);
                for (int j = 0; j < count; j++) {
                    if (source[j] == target) {
                        source[j] = spare;
                    }
                }
            }
        }
        for (int i = 0; i < count; i++) {
            if (source[i] < 0) {
                stack.materialize(firstSlot + i, firstRegister + i);
            }
            kind[firstSlot + i] = OperandStack.REGISTER;
            value[firstSlot + i] = firstRegister + i;
        }
    }

    /**
     * moveEntriesToRegisters for one entry (called first by OperandStack,
     * without the general walk's lists and passes).
     */
    void moveOne(int target, int slot) {
        int[] kind = stack.kind;
        int[] value = stack.value;
        // An entry in a register (most) found without registerOf.
        int source = value[slot];
        if (kind[slot] != OperandStack.REGISTER) {
            source = stack.registerOf(slot);
        }
        if (source < 0) {
            stack.materialize(slot, target);
        } else if (source != target) {
            ArmAssembler.move(target, source);
        }
        kind[slot] = OperandStack.REGISTER;
        value[slot] = target;
    }

    /**
     * moveEntriesToRegisters for two entries, as moveOne: the same moves in
     * the same order as the general walk (a register source whose target is
     * the other's source waits for that one). False, having done nothing but
     * ask where the entries are, for two registers that swap, which the
     * general walk parks.
     */
    boolean moveTwo(int first, int slot) {
        int[] kind = stack.kind;
        int[] value = stack.value;
        int s0 = value[slot];
        if (kind[slot] != OperandStack.REGISTER) {
            s0 = stack.registerOf(slot);
        }
        int s1 = value[slot + 1];
        if (kind[slot + 1] != OperandStack.REGISTER) {
            s1 = stack.registerOf(slot + 1);
        }
        if (s1 == first) {
            // The second entry's source is the first's target: it moves first, unless the two swap.
            if (s0 == first + 1) {
                return false;
            }
            ArmAssembler.move(first + 1, first);
            if (s0 >= 0 && s0 != first) {
                ArmAssembler.move(first, s0);
            }
        } else {
            if (s0 >= 0 && s0 != first) {
                ArmAssembler.move(first, s0);
            }
            if (s1 >= 0 && s1 != first + 1) {
                ArmAssembler.move(first + 1, s1);
            }
        }
        if (s0 < 0) {
            stack.materialize(slot, first);
        }
        kind[slot] = OperandStack.REGISTER;
        value[slot] = first;
        if (s1 < 0) {
            stack.materialize(slot + 1, first + 1);
        }
        kind[slot + 1] = OperandStack.REGISTER;
        value[slot + 1] = first + 1;
        return true;
    }

    /** A scratch register that is neither a source nor a target of the move nor otherwise in use. */
    private int spareRegister(int firstRegister, int count) {
        for (int k = 0; k < OperandStack.SCRATCH_COUNT; k++) {
            int r = OperandStack.scratch(k);
            boolean taken = r >= firstRegister && r < firstRegister + count || stack.inUse(r);
            for (int j = 0; j < count; j++) {
                taken |= moveSources[j] == r;
            }
            if (!taken) {
                return r;
            }
        }
        throw new Error("no register to break a move cycle");
    }

    /**
     * Stores arguments 5 and beyond into the outgoing words, which are also
     * the homes of the upper stack slots: an argument whose value sits in
     * another argument's word is loaded into a register before that word is
     * written.
     */
    void placeStackArguments(int base, int words) {
        int[] kind = stack.kind;
        int[] value = stack.value;
        for (int k = 4; k < words; k++) {
            int s = base + k;
            if (kind[s] == OperandStack.REGISTER && OperandStack.isScratch(value[s]) && occupant(base, words, k) < 0) {
                frame.store(value[s], CompiledFrame.outgoingOffset(k));
                kind[s] = OperandStack.NONE;
            }
        }
        for (int k = words - 1; k >= 4; k--) {
            int s = base + k;
            if (kind[s] == OperandStack.NONE) {
                continue;
            }
            if (kind[s] == OperandStack.HOME && frame.slotRegister(s) < 0
                    && frame.slotOffset(s) == CompiledFrame.outgoingOffset(k)) {
                kind[s] = OperandStack.NONE;
                continue;
            }
            int j = occupant(base, words, k);
            if (j >= 0) {
                int rj = stack.scratchFor(base + j);
                if (j >= 4) {
                    int rk = stack.entryRegister(s);
                    frame.store(rk, CompiledFrame.outgoingOffset(k));
                    kind[s] = OperandStack.NONE;
                    frame.store(rj, CompiledFrame.outgoingOffset(j));
                    kind[base + j] = OperandStack.NONE;
                    continue;
                }
            }
            frame.store(stack.entryRegister(s), CompiledFrame.outgoingOffset(k));
            kind[s] = OperandStack.NONE;
        }
    }

    /** The argument other than k whose value lies in k's outgoing word, or -1. */
    private int occupant(int base, int words, int k) {
        int[] kind = stack.kind;
        for (int j = 0; j < words; j++) {
            int s = base + j;
            if (j != k && kind[s] == OperandStack.HOME && frame.slotRegister(s) < 0
                    && frame.slotOffset(s) == CompiledFrame.outgoingOffset(k)) {
                return j;
            }
        }
        return -1;
    }
}
