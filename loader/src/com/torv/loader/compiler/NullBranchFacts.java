package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;

/**
 * Reference locals known non-null at a block boundary because every way in
 * proved it: a test against null that branched (ifnonnull, if_acmpne with
 * null) or fell through (ifnull, if_acmpeq with null), or a null check
 * passed before a forward branch or before falling in.
 *
 * The walk sees every forward edge and the fall-through before it enters a
 * boundary, with what its caches knew there. Backward edges come later, so
 * a boundary they reach keeps a local only when each of them is its own
 * test, "aload x; ifnonnull" (or x compared with null by if_acmpne), with
 * nothing between the load and the branch that another edge could enter.
 * Switch cases and handlers enter with nothing known.
 *
 * Only local keys cross a boundary: a field may change at the preemption
 * point of a backward branch, a local only by its own stores, which the
 * caches follow.
 */
final class NullBranchFacts {
    private static final int IFNONNULL = 0xc7;
    private static final int IF_ACMPNE = 0xa6;
    private static final int ACONST_NULL = 0x01;
    /** Keys kept per boundary. */
    private static final int KEYS = 4;
    /** What backward edges allow: none reach the boundary, all test the one local in back[], or nothing. */
    private static final int NO_BACKWARD = 0;
    private static final int NOTHING = -1;

    private int count;
    /** The method's stack-map entries, which answer where an offset has one. */
    private StackMapLabels points;
    private int[] back = new int[0];
    /** Whether a forward edge or the fall-through reached the boundary yet. */
    private boolean[] seen = new boolean[0];
    private int[] keys = new int[0];
    /** Per boundary, once seen: how many of its KEYS places the first edge filled (the others are never read). */
    private int[] filled = new int[0];
    /** The instruction offsets of the method being analysed: the loop finder's array, read only. */
    private int[] starts;

    /**
     * Reads the backward edges, switches and handlers of a method's code
     * against its stack map, which the labels took for the same method; the
     * instructions are those the loop finder found in the same code just
     * before.
     */
    void analyse(byte[] code, char[] stackMap, StackMapLabels labels, int[] handlers, LoopRegions found) {
        points = labels;
        count = stackMap == null ? 0 : stackMap[0];
        if (back.length < count) {
            back = new int[count];
            seen = new boolean[count];
            keys = new int[count * KEYS];
            filled = new int[count];
        }
        if (count == 0) {
            return;
        }
        clear(back, seen, count);
        int n = found.instructionCount();
        if (n < 0) {
            disable();
            return;
        }
        if (found.hasSubroutine()) {
            disable();
            return;
        }
        starts = found.instructionOffsets();
        int[] targets = found.branchTargets();
        int[] branches = found.branchIndices();
        // Only the backward branches and the switches: a forward edge is seen by the walk itself.
        int[] places = found.backOrSwitch();
        int placeCount = found.backOrSwitchCount();
        for (int p = 0; p < placeCount; p++) {
            int j = places[p];
            int k = branches[j];
            int target = targets[j];
            int at = starts[k];
            int op = code[at] & 0xFF;
            if (target == LoopRegions.SWITCH) {
                poisonSwitch(code, at, op);
            } else if (target <= at) {
                backwardEdge(points.pointIndex(target), testedLocal(code, k, op));
            }
        }
        if (handlers != null) {
            for (int i = 0; i + 3 < handlers.length; i += 4) {
                int label = points.pointIndex(handlers[i + 2]);
                if (label >= 0) {
                    back[label] = NOTHING;
                }
            }
        }
    }

    /** No backward edge and no edge seen at the count boundaries (a method of its own: its few locals get registers). */
    private static void clear(int[] back, boolean[] seen, int count) {
        // Both lengths read first: the arrays are then known non-null in the loop.
        int i = back.length - back.length + seen.length - seen.length;
        for (; i < count; i++) {
            back[i] = NO_BACKWARD;
            seen[i] = false;
        }
    }

    private void disable() {
        for (int i = 0; i < count; i++) {
            back[i] = NOTHING;
        }
    }

    private void backwardEdge(int label, int key) {
        if (label < 0) {
            return;
        }
        if (key == 0) {
            back[label] = NOTHING;
        } else if (back[label] == NO_BACKWARD) {
            back[label] = key;
        } else if (back[label] != key) {
            back[label] = NOTHING;
        }
    }

    /**
     * The key of local x when the branch at starts[k] is taken only for a
     * non-null x it loaded itself: "aload x; ifnonnull", "aload x;
     * aconst_null; if_acmpne" or "aconst_null; aload x; if_acmpne", with no
     * boundary after the load. 0 otherwise.
     */
    private int testedLocal(byte[] code, int k, int op) {
        if (op == IFNONNULL && k >= 1 && !isPoint(starts[k])) {
            return loadedKey(code, starts[k - 1]);
        }
        if (op == IF_ACMPNE && k >= 2 && !isPoint(starts[k]) && !isPoint(starts[k - 1])) {
            if ((code[starts[k - 1]] & 0xFF) == ACONST_NULL) {
                return loadedKey(code, starts[k - 2]);
            }
            if ((code[starts[k - 2]] & 0xFF) == ACONST_NULL) {
                return loadedKey(code, starts[k - 1]);
            }
        }
        return 0;
    }

    /** The key (local + 1) of an aload or its short forms, else 0. */
    private static int loadedKey(byte[] code, int at) {
        int op = code[at] & 0xFF;
        if (op == 0x19) {
            return (code[at + 1] & 0xFF) + 1;
        }
        return op >= 0x2a && op <= 0x2d ? op - 0x2a + 1 : 0;
    }

    private void poisonSwitch(byte[] code, int at, int op) {
        int base = (at + 4) & ~3;
        poison(at + Bytecodes.word(code, base));
        // Bytecodes.word in line in the loops: a call fewer a case.
        if (op == Bytecodes.TABLESWITCH) {
            int cases = Bytecodes.word(code, base + 8) - Bytecodes.word(code, base + 4) + 1;
            for (int c = 0; c < cases; c++) {
                int p = base + 12 + 4 * c;
                poison(at + (code[p] << 24 | (code[p + 1] & 0xFF) << 16 | (code[p + 2] & 0xFF) << 8 | code[p + 3] & 0xFF));
            }
        } else {
            int cases = Bytecodes.word(code, base + 4);
            for (int c = 0; c < cases; c++) {
                int p = base + 12 + 8 * c;
                poison(at + (code[p] << 24 | (code[p + 1] & 0xFF) << 16 | (code[p + 2] & 0xFF) << 8 | code[p + 3] & 0xFF));
            }
        }
    }

    private void poison(int offset) {
        int label = points.pointIndex(offset);
        if (label >= 0) {
            back[label] = NOTHING;
        }
    }

    private boolean isPoint(int offset) {
        return points.pointIndex(offset) >= 0;
    }

    // --- during the walk -------------------------------------------------------

    /** A forward edge to the boundary label, with what the caches know and the key the branch itself proves (0: none). */
    void edge(int label, CheckCaches caches, int provenKey) {
        int base = label * KEYS;
        if (!seen[label]) {
            seen[label] = true;
            // The caches' local keys copied by one call rather than two calls a key.
            int[] into = keys;
            int at = base;
            if (provenKey > 0 && provenKey < 0x10000) {
                into[at++] = provenKey;
            }
            at = caches.copyLocalKeys(into, at, base + KEYS, provenKey);
            filled[label] = at - base;
            return;
        }
        // Only the places the first edge filled; a key dropped since is 0.
        for (int j = base, end = base + filled[label]; j < end; j++) {
            int key = keys[j];
            if (key != 0 && key != provenKey && !caches.hasNonNull(key)) {
                keys[j] = 0;
            }
        }
    }

    /**
     * At the boundary label, after the caches were cleared and the loops'
     * facts restored: the locals every way in proved non-null, still held
     * as references by the map.
     */
    void enter(int label, CheckCaches caches, byte[] localIsReference) {
        int b = back[label];
        if (b == NOTHING) {
            return;
        }
        if (!seen[label]) {
            // Only backward edges reach it (or none: dead code, where nothing is emitted that matters).
            if (b != NO_BACKWARD && isReferenceLocal(b, localIsReference)) {
                caches.addNonNull(b);
            }
            return;
        }
        // The label's filled places through a local, and the map's test in line (the keys are local keys,
        // so key - 1 is never negative).
        int[] known = keys;
        for (int j = label * KEYS, end = j + filled[label]; j < end; j++) {
            int key = known[j];
            if (key != 0 && (b == NO_BACKWARD || b == key) && key - 1 < localIsReference.length
                    && localIsReference[key - 1] != 0) {
                caches.addNonNull(key);
            }
        }
    }

    private static boolean isReferenceLocal(int key, byte[] localIsReference) {
        return key - 1 < localIsReference.length && localIsReference[key - 1] != 0;
    }

    static boolean isLocalKey(int key) {
        return key > 0 && key < 0x10000;
    }
}
