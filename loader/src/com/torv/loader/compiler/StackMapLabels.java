package com.torv.loader.compiler;

import com.torv.loader.arm.BackEnd;
import com.torv.vm.classes.SignatureCodec;

/**
 * The branch targets of the method being compiled. Every stack-map entry
 * (in the form ClassFileReader stores, see StackMapReader) is a block
 * boundary with a label; the one-pass walk enters the entries in offset
 * order, taking the reference locals and the stack-slot types from each, and
 * binds its label there. Branches to an entry not yet reached wait in the
 * label's chain until it is bound.
 *
 * Local labels serve branches inside the code of one translation (they are
 * no stack-map points); local label 0 is the method's common exit.
 *
 * A label is a chain or a bound position, with the sink's label id beside
 * it, as the back end keeps them.
 */
final class StackMapLabels {
    private final Compiler compiler;

    private char[] stackMap;
    private int mapCount;
    /** The first entry the walk has not entered yet. */
    private int nextMap;
    /**
     * The offset of that entry, Integer.MAX_VALUE when none is left: the
     * walk calls enterPointsAt from there on. Between instructions (outside
     * enterPointsAt) isNextPointAt(offset) is offset == nextOffset, which
     * the compiler tests in line.
     */
    int nextOffset;
    private int[] mapLabels = new int[0];
    private int[] mapLabelIds = new int[0];
    /**
     * Per code offset up to the last entry's: the stamp of the map that
     * marked it plus the index of its entry plus 1, so that a branch
     * target's entry takes one read instead of a search. A mark with
     * another stamp (a map before, or none: 0) is no entry; a new stamp
     * per map clears the marks of the last without a walk over them.
     */
    private int[] entryAtOffset = new int[0];
    /** The current map's stamp, in the high half: 0x10000 upwards, never 0. */
    private int stamp = 0x10000;
    /** Pairs (chain or position, sink label id). */
    private int[] localLabels = new int[8];
    private int localLabelCount;

    StackMapLabels(Compiler compiler) {
        this.compiler = compiler;
    }

    /**
     * Takes the stack map of the next method (null for none): its entries
     * must have rising offsets. No local labels are left but the common exit.
     */
    void prepare(char[] map) {
        newStamp();
        stackMap = map;
        mapCount = map == null ? 0 : map[0];
        nextMap = 0;
        if (mapLabels.length < mapCount) {
            mapLabels = new int[mapCount];
            mapLabelIds = new int[mapCount];
        }
        int last = mapCount > 0 ? map[mapCount] : 0;
        int[] marks = entryAtOffset;
        if (marks.length <= last) {
            marks = new int[last + 1];
            entryAtOffset = marks;
        }
        int mark = stamp + 1;
        for (int i = 0; i < mapCount; i++) {
            mapLabels[i] = 0;
            mapLabelIds[i] = 0;
            int offset = map[i + 1];
            // Rising offsets: none is past the last one.
            if (i > 0 && offset <= map[i] || offset > last) {
                throw new Error();
            }
            marks[offset] = mark + i;
        }
        nextOffset = mapCount > 0 ? map[1] : Integer.MAX_VALUE;
        localLabelCount = 0;
        newLocalLabel();
    }

    /** A stamp no mark holds: the marks of the map before are no entries any more. */
    private void newStamp() {
        int next = stamp + 0x10000;
        if (next == 0) {
            // Round the stamps: every mark is cleared once, and the stamps start again.
            int[] marks = entryAtOffset;
            for (int i = 0; i < marks.length; i++) {
                marks[i] = 0;
            }
            next = 0x10000;
        }
        stamp = next;
    }

    /** Drops the last method's map and labels once a class is compiled. */
    void release() {
        close();
        mapLabels = new int[0];
        mapLabelIds = new int[0];
        entryAtOffset = new int[0];
        stackMap = null;
    }

    /**
     * The method's translation ended, bound or failed: none of its labels
     * waits any more, so a flush after it (the next method's blocks, type
     * blocks, the suite's objects) has nothing of it to relink.
     */
    void close() {
        newStamp();
        mapCount = 0;
        nextMap = 0;
        nextOffset = Integer.MAX_VALUE;
        localLabelCount = 0;
    }

    // --- the walk --------------------------------------------------------------

    /**
     * Enters the stack-map entry at the instruction at pc, if any. An entry the
     * walk stepped over (inside an instruction) is an internal inconsistency.
     */
    void enterPointsAt(int pc) {
        // The map and the counts in locals (entering a point changes neither the map nor its count).
        char[] map = stackMap;
        int count = mapCount;
        int i = nextMap;
        // One entry at most: prepare checked that the offsets rise.
        if (i < count && map[i + 1] == pc) {
            nextMap = i + 1;
            enterPoint(i);
            i++;
        }
        int next = Integer.MAX_VALUE;
        if (i < count) {
            next = map[i + 1];
            if (next < pc) {
                throw new Error();
            }
        }
        nextOffset = next;
    }

    /** After the last instruction: every entry must have been entered. */
    void checkAllEntered() {
        if (nextMap < mapCount) {
            throw new Error();
        }
    }

    /** Whether the next entry the walk will enter is at offset. */
    boolean isNextPointAt(int offset) {
        return nextMap < mapCount && stackMap[nextMap + 1] == offset;
    }

    /** Whether the entry the walk entered last is at offset. */
    boolean enteredPointAt(int offset) {
        return nextMap != 0 && stackMap[nextMap] == offset;
    }

    /**
     * A stack-map point: the stack is flushed when the previous instruction
     * falls in, then declared with the map's slot types; the locals that hold
     * references come from the map; the caches start with only what the loops
     * around the point keep (LoopRegions) and the locals every way in proved
     * non-null (NullBranchFacts); the label is bound.
     */
    private void enterPoint(int i) {
        // The compiler in a local, and one local for both lists: the few locals all get registers.
        Compiler c = compiler;
        OperandStack stack = c.stack;
        if (c.fallsThrough) {
            stack.flush();
        }
        // Each list read in a method of its own, whose few locals all get registers.
        int list = stackMap[mapCount + 1 + 2 * i];
        readLocals(list);
        c.frame.localBitsKnown = false;
        list = stackMap[mapCount + 2 + 2 * i];
        stack.declare(list != 0 ? readStack(list, stack.type) : 0);
        int pc = stackMap[i + 1];
        // The loops' calls only where there are loops (most methods have none).
        if (c.loops.count != 0) {
            c.loops.enterBoundary(pc, c.bytecode, stack.caches);
        }
        if (c.fallsThrough) {
            c.nullFacts.edge(i, stack.caches, 0);
        }
        stack.clearCaches();
        if (c.loops.count != 0) {
            c.loops.restoreFacts(pc, stack.caches);
        }
        c.nullFacts.enter(i, stack.caches, c.localIsReference);
        mapLabels[i] = BackEnd.bind(mapLabels[i], mapLabelIds[i]);
        mapLabelIds[i] = 0;
    }

    /** The locals' reference flags from a point's list of local items (0: none); the locals past it 0. */
    private void readLocals(int localsList) {
        Compiler c = compiler;
        byte[] flags = c.localIsReference;
        // The length read first: flags is then known non-null in the loops.
        int local = flags.length - flags.length;
        if (localsList != 0) {
            char[] map = stackMap;
            int last = localsList + map[localsList];
            // A switch on the item rather than a local for it: the loop's five locals all get registers.
            for (int k = localsList + 1; k <= last; k++) {
                switch (map[k]) {
                case 0: case 1: case 2: case 5:
                    flags[local++] = 0;
                    break;
                case 3: case 4:
                    // A long or a double: its second word too.
                    flags[local++] = 0;
                    flags[local++] = 0;
                    break;
                default:
                    flags[local++] = 1;
                    break;
                }
            }
        }
        // Past the list only the flags below the limit can be 1.
        int limit = c.referenceLimit;
        c.referenceLimit = local;
        while (local < limit) {
            flags[local++] = 0;
        }
    }

    /** The stack's entry types from a point's list of stack items; the number of slots. */
    private int readStack(int stackList, int[] types) {
        char[] map = stackMap;
        int count = map[stackList];
        int slots = 0;
        for (int k = 1; k <= count; k++) {
            int item = map[stackList + k];
            switch (item) {
            case 1:
            case 0:
                types[slots++] = -OperandStack.INT;
                break;
            case 2:
                types[slots++] = -SignatureCodec.FLOAT;
                break;
            case 3:
                types[slots++] = -SignatureCodec.DOUBLE;
                types[slots++] = -OperandStack.DOUBLE_HIGH;
                break;
            case 4:
                types[slots++] = -OperandStack.LONG;
                types[slots++] = -OperandStack.LONG_HIGH;
                break;
            default:
                types[slots++] = -OperandStack.REFERENCE;
                break;
            }
        }
        return slots;
    }

    // --- branches --------------------------------------------------------------

    /** Whether a stack-map frame (a branch or handler target) is at offset. */
    boolean isMapPoint(int offset) {
        return pointIndex(offset) >= 0;
    }

    /** The index of the stack-map entry at a bytecode offset; there must be one. */
    int mapIndex(int offset) {
        int[] marks = entryAtOffset;
        if (offset >= 0 && offset < marks.length) {
            int mark = marks[offset];
            if ((mark & 0xFFFF0000) == stamp) {
                return (mark & 0xFFFF) - 1;
            }
        }
        throw new Error();
    }

    /** The index of the stack-map entry at a bytecode offset of the method being compiled, or -1. */
    int pointIndex(int offset) {
        int[] marks = entryAtOffset;
        if (offset >= 0 && offset < marks.length) {
            int mark = marks[offset];
            if ((mark & 0xFFFF0000) == stamp) {
                return (mark & 0xFFFF) - 1;
            }
        }
        return -1;
    }

    /**
     * The index of the entry at offset among the count ascending offsets of
     * a stack map (the offsets from word 1 on), or -1.
     */
    static int entryAt(char[] map, int count, int offset) {
        // The length read first: map is then known non-null in the loop.
        int lo = map.length - map.length;
        int hi = count - 1;
        while (lo <= hi) {
            int mid = (lo + hi) >> 1;
            // The difference kept rather than the offset read: offset is read once a round.
            int d = map[mid + 1] - offset;
            if (d < 0) {
                lo = mid + 1;
            } else if (d > 0) {
                hi = mid - 1;
            } else {
                return mid;
            }
        }
        return -1;
    }

    void branchToMap(int condition, int label) {
        mapLabels[label] = BackEnd.branch(condition, false, mapLabels[label], false);
    }

    int newLocalLabel() {
        if (2 * localLabelCount + 2 > localLabels.length) {
            int[] bigger = new int[2 * localLabels.length];
            System.arraycopy(localLabels, 0, bigger, 0, localLabels.length);
            localLabels = bigger;
        }
        localLabels[2 * localLabelCount] = 0;
        localLabels[2 * localLabelCount + 1] = 0;
        return localLabelCount++;
    }

    void branchToLocal(int condition, int label) {
        localLabels[2 * label] = BackEnd.branch(condition, false, localLabels[2 * label], false);
    }

    void bindLocal(int label) {
        localLabels[2 * label] = BackEnd.bind(localLabels[2 * label], localLabels[2 * label + 1]);
        localLabels[2 * label + 1] = 0;
    }

    /** A label that a branch waits for but that was never bound is an internal inconsistency. */
    void checkAllBound() {
        for (int i = 0; i < mapCount; i++) {
            if ((mapLabels[i] & 1) != 0) {
                throw new Error();
            }
        }
    }

    /** After a sink flushed its code below flush: every chain is split there. */
    void relinkChains(int flush) {
        for (int i = 0; i < mapCount; i++) {
            mapLabels[i] = BackEnd.relinkChain(mapLabels[i], mapLabelIds[i], flush);
            mapLabelIds[i] = BackEnd.relinkedLabel();
        }
        for (int i = 0; i < localLabelCount; i++) {
            localLabels[2 * i] = BackEnd.relinkChain(localLabels[2 * i], localLabels[2 * i + 1], flush);
            localLabels[2 * i + 1] = BackEnd.relinkedLabel();
        }
    }
}
