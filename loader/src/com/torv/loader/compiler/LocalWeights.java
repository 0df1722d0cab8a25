package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;

/**
 * Which locals deserve the home registers when a method has more locals
 * than registers: every load, store and iinc of a local counts 8 to the
 * power of the number of loops around it (at most four), so the locals of
 * the innermost loops win over those used once at the start. The loops are
 * those LoopRegions found (from the backward branches), valid or not.
 */
final class LocalWeights {
    private static final int MAX_DEPTH = 4;

    /**
     * What each instruction does to a local, '0' plus: 0 nothing; ACCESS_ONE a load, store or iinc of
     * the one-word local at the byte after it; ACCESS_PAIR the same of a two-word local (lload, dload,
     * lstore, dstore); ACCESS_SHORT + n the short forms of local n (0 to 3), + 4 + n those of a
     * two-word one; ACCESS_WIDE wide. A constant text: no static initialiser.
     */
    static final String ACCESS =
              "0000000000000000" // 00
            + "0000012121345678" // 10
            + "9:3456789:345600" // 20
            + "0000001212134567" // 30
            + "89:3456789:34560" // 40
            + "0000000000000000" // 50
            + "0000000000000000" // 60
            + "0000000000000000" // 70
            + "0000100000000000" // 80
            + "0000000000000000" // 90
            + "0000000000000000" // a0
            + "0000000000000000" // b0
            + "0000=00000000000" // c0
            + "0000000000000000" // d0
            + "0000000000000000" // e0
            + "0000000000000000"; // f0
    static final int ACCESS_ONE = 1;
    static final int ACCESS_PAIR = 2;
    static final int ACCESS_SHORT = 3;
    static final int ACCESS_WIDE = 13;

    /** An entry of table: its kind in the low three bits. */
    private static final int KIND = 7;
    /** Kinds: no local, a local in the byte after, a short form, wide, a variable length (a switch). */
    private static final int NONE = 0;
    private static final int BYTE_INDEX = 1;
    private static final int SHORT = 2;
    private static final int WIDE = 3;
    private static final int VARIABLE = 4;
    /** A short form's local in bits 4 and 5; this bit for a two-word local. */
    private static final int PAIR = 0x40;

    /**
     * Per opcode: its length (Bytecodes.LENGTH, 0 for the variable-length
     * ones) times 256, plus its kind, a short form's local and PAIR as
     * above; so the walk passes an instruction that touches no local by one
     * table read, and takes an access's local and words without a test of
     * its form.
     */
    private final int[] table = accessTable();
    private int[] weights = new int[16];
    /** Up to where the last depthWeight holds: the next loop head or loop end after its offset. */
    private int nextChange;
    /** The loops of the method being weighed, for depthWeight (fields: no locals of compute hold them). */
    private int[] heads;
    private int[] lasts;
    private int loopCount;

    /**
     * The weights of locals 0 to locals - 1 of the method LoopRegions last
     * analysed, or null when it has no loops (or its code is malformed):
     * then the locals keep their order.
     */
    int[] compute(byte[] code, LoopRegions loops, int locals) {
        int n = loops.instructionCount();
        int loopCount = loops.loopCount();
        if (n <= 0 || loopCount == 0) {
            return null;
        }
        // The array's length read in the test: it is known non-null in the walk.
        int[] w = weights;
        if (w.length < locals) {
            w = new int[locals];
            weights = w;
        }
        for (int i = 0; i < locals; i++) {
            w[i] = 0;
        }
        heads = loops.loopHeads();
        lasts = loops.loopLasts();
        this.loopCount = loopCount;
        // The walk goes up the code (which the loop finder's walk found well formed): the weight
        // found at one instruction holds up to the next loop head or loop end, so the loops are
        // looked at again only from there (depthWeight, a call of its own so that this loop's
        // locals, not that one's, get the registers).
        byte[] bytes = code;
        int[] entries = table;
        // Both lengths read before the walk, which stores neither array: it tests neither for null.
        int end = bytes.length + (entries.length - entries.length);
        int weight = 0;
        int changeAt = -1;
        int at = 0;
        while (at < end) {
            int entry = entries[bytes[at] & 0xFF];
            // Most instructions touch no local: two of them a round (half the back edges, each with its
            // poll), the second going on to the access below when it touches one.
            if ((entry & KIND) == NONE) {
                at += entry >> 8;
                if (at >= end) {
                    break;
                }
                entry = entries[bytes[at] & 0xFF];
                if ((entry & KIND) == NONE) {
                    at += entry >> 8;
                    continue;
                }
            }
            // The kind tested in place rather than kept: the walk's table and end keep registers.
            int index;
            if ((entry & KIND) == SHORT) {
                index = entry >> 4 & 3;
            } else if ((entry & KIND) == BYTE_INDEX) {
                index = bytes[at + 1] & 0xFF;
            } else if ((entry & KIND) == VARIABLE) {
                at += Bytecodes.length(bytes, at);
                continue;
            } else {
                // Whatever follows wide counts, with its two-byte index, as two words when it is one
                // of the loads and stores of a long or double.
                entry = Bytecodes.length(bytes, at) << 8
                        | ((entries[bytes[at + 1] & 0xFF] & (KIND | PAIR)) == (BYTE_INDEX | PAIR) ? PAIR : 0);
                index = (bytes[at + 2] & 0xFF) << 8 | bytes[at + 3] & 0xFF;
            }
            if (at >= changeAt) {
                weight = depthWeight(at);
                changeAt = nextChange;
            }
            if (index < locals) {
                w[index] += weight;
            }
            if ((entry & PAIR) != 0 && index + 1 < locals) {
                w[index + 1] += weight;
            }
            at += entry >> 8;
        }
        return w;
    }

    private static int[] accessTable() {
        int[] entries = new int[256];
        for (int op = 0; op < 256; op++) {
            int length = Bytecodes.LENGTH.charAt(op) - '0';
            int access = ACCESS.charAt(op) - '0';
            int entry;
            if (access == 0) {
                entry = length == 0 ? VARIABLE : NONE;
            } else if (access == ACCESS_ONE) {
                entry = BYTE_INDEX;
            } else if (access == ACCESS_PAIR) {
                entry = BYTE_INDEX | PAIR;
            } else if (access == ACCESS_WIDE) {
                entry = WIDE;
            } else {
                // The short forms: local n of one word (ACCESS_SHORT + n) or of two (ACCESS_SHORT + 4 + n).
                int n = access - ACCESS_SHORT;
                entry = SHORT | (n & 3) << 4 | (n >= 4 ? PAIR : 0);
            }
            entries[op] = length << 8 | entry;
        }
        return entries;
    }

    /** 8 to the power of the loops around at (at most MAX_DEPTH), as weightAt; sets nextChange. */
    private int depthWeight(int at) {
        int[] heads = this.heads;
        int[] lasts = this.lasts;
        int loopCount = this.loopCount;
        int depth = 0;
        int next = Integer.MAX_VALUE;
        for (int r = 0; r < loopCount; r++) {
            int head = heads[r];
            int last = lasts[r];
            if (head <= at && at <= last) {
                depth++;
                if (last < next - 1) {
                    next = last + 1;
                }
            } else if (head > at && head < next) {
                next = head;
            }
        }
        nextChange = next;
        return 1 << 3 * (depth < MAX_DEPTH ? depth : MAX_DEPTH);
    }

    /** 8 to the power of the number of loops around the instruction at (at most four). */
    private static int weightAt(int[] heads, int[] lasts, int loopCount, int at) {
        int depth = 0;
        for (int r = 0; r < loopCount && depth < MAX_DEPTH; r++) {
            if (heads[r] <= at && at <= lasts[r]) {
                depth++;
            }
        }
        return 1 << (3 * depth);
    }

    /** The weight of the loops' last backward branches, each weighed as an access there. */
    static int backEdges(LoopRegions loops) {
        int[] heads = loops.loopHeads();
        int[] lasts = loops.loopLasts();
        int loopCount = loops.loopCount();
        int sum = 0;
        for (int r = 0; r < loopCount; r++) {
            sum += weightAt(heads, lasts, loopCount, lasts[r]);
        }
        return sum;
    }

    /** The weight of the calls inside loops, each weighed as an access there. */
    static int callsInLoops(LoopRegions loops) {
        int sum = 0;
        int[] calls = loops.callOffsets();
        int[] heads = loops.loopHeads();
        int[] lasts = loops.loopLasts();
        int loopCount = loops.loopCount();
        for (int k = 0; k < loops.callCount(); k++) {
            int weight = weightAt(heads, lasts, loopCount, calls[k]);
            if (weight > 1) {
                sum += weight;
            }
        }
        return sum;
    }
}
