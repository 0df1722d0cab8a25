package com.torv.loader.image;

import com.torv.loader.code.ImageFullError;

/**
 * The branch encoding that paged sinks share, and the scratch of the chain
 * split of the image writers.
 *
 * An ARM branch (B, BL) is cond(31-28) 101 L(24) offset(23-0): the target is
 * the branch's address + 8 + 4 * the sign-extended offset, which reaches
 * 32 MB either way. Where a branch is kept symbolically, its condition and
 * link bit travel as a 5-bit code c = condition << 1 | link, placed in bits
 * 10-14 of a relocation payload with bit 9 marking the branch.
 */
public abstract class RelocatingCodeSink extends PagedCodeSink {
    /** Marks a relocation payload as an ARM branch. */
    public static final int BRANCH_KIND = 0x200;

    /** Per ring slot: the last and the first chain word seen in a split. */
    final int[] lastSeen;
    final int[] firstSeen;

    protected RelocatingCodeSink() {
        pageCount = 0;
        ringSize = 0;
        lastSeen = new int[8];
        firstSeen = new int[8];
    }

    /** The 5-bit condition and link code of a branch instruction. */
    public static int conditionCode(int instruction) {
        return ((instruction >> 27) & 0x1E) | ((instruction >> 24) & 1);
    }

    /** The relocation payload bits of a branch: the marker and its code. */
    public static int branchKind(int instruction) {
        return conditionCode(instruction) << 10 | BRANCH_KIND;
    }

    /** Where the branch at address goes. */
    public static int branchTarget(int address, int instruction) {
        return address + ((instruction << 8) >> 6) + 8;
    }

    /** Whether a branch at from reaches to. */
    public static boolean reaches(int from, int to) {
        long offset = (long) to - from - 8;
        return offset >= -0x2000000L && offset <= 0x1FFFFFCL;
    }

    /**
     * The branch from address from to to with code c;
     * "Offset of branch instruction too large" beyond 32 MB.
     */
    public static int encodeBranch(int from, int to, int code) {
        if (!reaches(from, to)) {
            throw new ImageFullError("Offset of branch instruction too large");
        }
        return (code >> 1) << 28 | 5 << 25 | (code & 1) << 24 | (((to - from - 8) >> 2) & 0xFFFFFF);
    }
}
