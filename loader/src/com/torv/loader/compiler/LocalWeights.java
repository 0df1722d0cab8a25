package com.torv.loader.compiler;

/**
 * Which locals deserve the home registers when a method has more locals
 * than registers: every load, store and iinc of a local counts 8 to the
 * power of the number of loops around it (at most four), so the locals of
 * the innermost loops win over those used once at the start. The loops are
 * those LoopRegions found (from the backward branches), valid or not.
 */
final class LocalWeights {
    private static final int MAX_DEPTH = 4;
    private static final int WIDE = 0xc4;
    private static final int IINC = 0x84;

    private int[] weights = new int[16];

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
        if (weights.length < locals) {
            weights = new int[locals];
        }
        int[] w = weights;
        for (int i = 0; i < locals; i++) {
            w[i] = 0;
        }
        int[] starts = loops.instructionOffsets();
        int[] heads = loops.loopHeads();
        int[] lasts = loops.loopLasts();
        // The walk goes up the code: the weight found at one instruction holds up to the next loop
        // head or loop end, so the loops are looked at again only from there.
        int weight = 0;
        int changeAt = -1;
        for (int k = 0; k < n; k++) {
            int at = starts[k];
            int op = code[at] & 0xFF;
            // Most instructions touch no local: loads are 0x15-0x2d, stores 0x36-0x4e.
            if (op < 0x15 || op > 0x4e && op != IINC && op != WIDE) {
                continue;
            }
            int index;
            boolean twoWords;
            if (op == WIDE) {
                op = code[at + 1] & 0xFF;
                index = (code[at + 2] & 0xFF) << 8 | code[at + 3] & 0xFF;
            } else if (op >= 0x15 && op <= 0x19 || op >= 0x36 && op <= 0x3a || op == IINC) {
                index = code[at + 1] & 0xFF;
            } else if (op >= 0x1a && op <= 0x2d) {
                index = (op - 0x1a) & 3;
                op = 0x15 + (op - 0x1a) / 4;
            } else if (op >= 0x3b && op <= 0x4e) {
                index = (op - 0x3b) & 3;
                op = 0x36 + (op - 0x3b) / 4;
            } else {
                continue;
            }
            // lload, dload, lstore and dstore use two locals.
            twoWords = op == 0x16 || op == 0x18 || op == 0x37 || op == 0x39;
            if (at >= changeAt) {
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
                // As weightAt: at most MAX_DEPTH loops count.
                weight = 1 << 3 * (depth < MAX_DEPTH ? depth : MAX_DEPTH);
                changeAt = next;
            }
            if (index < locals) {
                w[index] += weight;
            }
            if (twoWords && index + 1 < locals) {
                w[index + 1] += weight;
            }
        }
        return w;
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
