package com.torv.tools.imagebuilder;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Where each code block of the image's code regions starts. The emulator
 * chains its translated blocks directly only within a guest page (4096
 * bytes): a loop whose instructions cross a page boundary looks its next
 * block up on every iteration, several times slower than the same loop
 * inside one page. So a block moves forward as far as its loops need to lie
 * within one page each, never more than {@link #MOST} bytes; the gap stays
 * zero and is never run.
 *
 * A block's loops are known only once it is compiled, so the trial pass
 * records every block's size and loops, in the order compiled, and follows
 * the final layout on the side (the region sizes it measures are the final
 * ones). The final pass compiles the same blocks in the same order to the
 * same sizes (nothing the compiler emits depends on where a block lies), and
 * places each where the trial's records say.
 */
final class CodePlacement {
    static final int PAGE = 4096;
    /** The farthest a block moves; a loop that needs more stays where it falls. */
    static final int MOST = 1024;

    /** One compiled block: its size, and its loops as pairs of block offsets (first, last instruction). */
    record Block(int size, int[] loops) {
    }

    /** The trial's blocks, in the order compiled; null in the trial itself. */
    private final List<Block> planned;
    /** The blocks of this pass, in the order compiled. */
    final List<Block> blocks = new ArrayList<>();
    /** Trial only: the final layout's used bytes of the current region. */
    private int finalUsed;

    CodePlacement(List<Block> planned) {
        this.planned = planned;
    }

    /** A new code region begins (both passes start regions at a page boundary). */
    void beginRegion() {
        finalUsed = 0;
    }

    /** The trial's measure of the current region as the final pass will lay it out. */
    int finalRegionSize() {
        return finalUsed;
    }

    /**
     * How far the next block moves from offset (its region offset where it
     * would start): the final pass's choice; 0 in the trial, which places
     * blocks as they come and keeps the final layout on the side.
     */
    int padBefore(int offset) {
        if (planned == null) {
            return 0;
        }
        int index = blocks.size();
        if (index >= planned.size()) {
            throw new IllegalStateException("the final pass compiles more code blocks than the trial");
        }
        return pad(offset, planned.get(index).loops);
    }

    /**
     * The block just placed at start ended at end, in memory: the trial
     * records its size and loops (backward branches within it); the final
     * pass checks that it compiled the block to the trial's size.
     */
    void blockEnded(SimulatedMemory memory, int start, int end) {
        int size = end - start;
        if (planned != null) {
            // The final pass only follows the plan: the loops it placed by are the trial's.
            Block expected = planned.get(blocks.size());
            if (expected.size != size) {
                throw new IllegalStateException("code block " + blocks.size() + " is " + size
                        + " bytes in the final pass, " + expected.size + " in the trial");
            }
            blocks.add(expected);
            return;
        }
        int[] loops = loopsIn(memory, start, end);
        finalUsed += pad(finalUsed, loops);
        finalUsed = (finalUsed + size + 3) & ~3;
        blocks.add(new Block(size, loops));
    }

    /** Trial only: data of size bytes placed in the code region after the blocks so far. */
    void dataPlaced(int size) {
        if (planned == null) {
            finalUsed = ((finalUsed + 3) & ~3) + size;
        }
    }

    /**
     * The least move, in words, that puts every loop of the block inside one
     * page; else the move that does so for its shortest loop crossing a page
     * boundary; else none (a move of more than MOST bytes is never taken).
     * Only offsets where some loop starts a page are tried.
     */
    static int pad(int offset, int[] loops) {
        if (loops.length == 0 || fits(offset, loops)) {
            return 0;
        }
        int best = -1;
        int shortest = -1;
        for (int i = 0; i < loops.length; i += 2) {
            int move = (PAGE - (offset + loops[i]) % PAGE) % PAGE;
            if (move > MOST) {
                continue;
            }
            if (fits(offset + move, loops) && (best < 0 || move < best)) {
                best = move;
            }
            int length = loops[i + 1] - loops[i];
            if (length < PAGE && crosses(offset, loops[i], loops[i + 1])
                    && (shortest < 0 || length < loops[shortest + 1] - loops[shortest])) {
                shortest = i;
            }
        }
        if (best >= 0) {
            return best;
        }
        if (shortest >= 0) {
            return (PAGE - (offset + loops[shortest]) % PAGE) % PAGE;
        }
        return 0;
    }

    /** Whether no loop shorter than a page crosses a page boundary with the block at offset. */
    private static boolean fits(int offset, int[] loops) {
        for (int i = 0; i < loops.length; i += 2) {
            if (loops[i + 1] - loops[i] < PAGE && crosses(offset, loops[i], loops[i + 1])) {
                return false;
            }
        }
        return true;
    }

    private static boolean crosses(int offset, int first, int last) {
        return (offset + first) / PAGE != (offset + last) / PAGE;
    }

    /**
     * The loops of the code in [start, end): every branch (not a call) whose
     * target lies within the block at or before it, as the pair of offsets
     * of the target and of the branch. A literal that reads as such a branch
     * only makes a move that was not needed.
     */
    static int[] loopsIn(SimulatedMemory memory, int start, int end) {
        int[] found = new int[8];
        int count = 0;
        for (int at = start; at + 4 <= end; at += 4) {
            int word = memory.loadWord(at);
            if ((word >>> 28) == 0xF || (word & 0x0F000000) != 0x0A000000) {
                continue;
            }
            int target = at + 8 + ((word << 8) >> 6);
            if (target >= start && target <= at) {
                if (count == found.length) {
                    found = Arrays.copyOf(found, 2 * count);
                }
                found[count++] = target - start;
                found[count++] = at - start;
            }
        }
        return Arrays.copyOf(found, count);
    }
}
