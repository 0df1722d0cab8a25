package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;

/**
 * What the checks proved before a loop and still holds inside it. A loop is
 * the bytecode from the target H of a backward branch to the last backward
 * branch B to it; it is entered only from the instruction P just before H
 * (by falling through or by a branch into the loop) when every other branch
 * into [H, B] comes from inside and every handler inside has its whole try
 * range inside. Then a fact that held at P about locals the loop never
 * stores holds at every block boundary of the loop, and the caches, cleared
 * at each boundary, get it back there.
 *
 * The counted loop over an array's length, as the Java compilers lay it out,
 *
 * <pre>
 *     push c (c >= 0); istore i; goto C
 * H:  body (stores neither i nor a)
 * X:  iinc i, 1
 * C:  iload i; aload a; arraylength; if_icmplt H
 * </pre>
 *
 * (neither the istore nor the goto a branch target, so i starts at c) has
 * 0 <= i < a.length and a non-null at every boundary in [H, X): i only
 * grows by one from a non-negative start and never passes the length, so
 * the pair (a, i) counts as checked there.
 *
 * The same shape with a constant bound (iload i; push C; if_icmplt or
 * if_icmple H) gives i its largest value in [H, X), which an array of a
 * known constant length compares with; whether i is also never negative
 * follows from a non-negative start and a step of at least one that cannot
 * overflow, or, for a start s + t and a step "i += k" (iload i; iload k;
 * iadd; istore i), from what is known of s, t and k at the loop's head.
 * Without it the bounds check is only a test of the sign.
 *
 * A bound held in a local L (iload i; iload L; if_icmplt H) counts when L
 * is a string's length: the straight code before P, and before the entries
 * of the loops around it that store neither, goes back to "aload s;
 * invokevirtual length; istore L" without a store of s or L. When that call
 * compiled as String.length (noteStringLength), s is not null and the pair
 * (s, i) is in range of the string's characters at every boundary in
 * [H, X), as for an array. So does the length called in the test itself
 * (iload i; aload s; invokevirtual String.length; if_icmplt H) when the loop
 * stores neither s nor i: the test passes only for s not null and i below
 * its length.
 */
final class LoopRegions {
    private static final int IINC = 0x84;
    private static final int IF_ICMPLT = 0xa1;
    private static final int ARRAYLENGTH = 0xbe;
    /** Facts kept per loop: non-null keys, then (array, index) pairs. */
    private static final int FACTS = 8;
    private static final int IF_ICMPLE = 0xa4;
    static final long NOT_CONSTANT = Long.MIN_VALUE;

    /** The loops found (0 for malformed code or code with a subroutine); read in place where a boundary is entered. */
    int count;
    private int[] head = new int[8];
    /** Where the loop's region starts: its head, or the head of a loop laid out before it whose back edge is inside it. */
    private int[] start = new int[8];
    /** Offset of the last backward branch, then the end of the loop (after it). */
    private int[] last = new int[8];
    private int[] end = new int[8];
    private int[] entry = new int[8];
    /** The indices (into starts) of the last backward branch and, once checkEntries ran, of the region's start. */
    private int[] lastIndex = new int[8];
    private int[] startIndex = new int[8];
    /** Counted loops: the iinc's offset (facts up to it), the array and index locals; -1 otherwise. */
    private int[] increment = new int[8];
    private int[] arrayLocal = new int[8];
    private int[] indexLocal = new int[8];
    /** Counted loops bounded by a string's length: the string's local, else -1; the offset of the istore of the length. */
    private int[] stringLocal = new int[8];
    private int[] lengthStore = new int[8];
    /** The istore of lengthStore followed a call compiled as String.length. */
    private boolean[] lengthConfirmed = new boolean[8];
    /** Counted loops: the largest index value in [H, X), and whether the index is known not negative. */
    private int[] bound = new int[8];
    private boolean[] lower = new boolean[8];
    /** Counted loops whose start is the sum of two int locals and whose step is a third: those locals, else -1. */
    private int[] startA = new int[8];
    private int[] startB = new int[8];
    private int[] stepBy = new int[8];
    private boolean[] valid = new boolean[8];
    /** Per loop, once asked: the locals 0-31 some instruction of it stores, as bits. */
    private boolean[] storedKnown = new boolean[8];
    private int[] storedMask = new int[8];
    /**
     * Per loop: the keys that held at its entry (FACTS non-null keys, then
     * FACTS pairs), each list from the front, 0 after its facts up to the
     * loop's places.
     */
    private int[] nonNull = new int[8 * FACTS];
    private int[] pairs = new int[16 * FACTS];
    /** Per loop: array lengths of locals (FACTS pairs) and bounds of int locals (FACTS triples). */
    private int[] lengths = new int[16 * FACTS];
    private int[] bounds = new int[24 * FACTS];
    /** Per loop: how many places of its four fact lists hold a fact in one of them at least. */
    private int[] places = new int[8];
    private int[] starts = new int[64];
    /**
     * The indices (into starts) of the instructions with a target or a
     * switch, and the offsets of the invokes, each in code order, so that
     * the questions about branches or calls walk those alone.
     */
    private int[] branchIndices = new int[64];
    /**
     * Per instruction of branchIndices: its single branch target, or SWITCH
     * for a switch. An instruction with neither (a target before the code,
     * which no test matches, counts as none) is not listed.
     */
    private int[] targets = new int[64];
    private int branchCount;
    /**
     * The places (into branchIndices and targets) of the backward branches
     * and the switches, in code order: the edges the null-test facts read,
     * without a walk over the forward branches, most of them.
     */
    private int[] backOrSwitch = new int[64];
    private int backOrSwitchCount;
    private int[] callOffsets = new int[64];
    private int callCount;
    /** Per code offset of the method last analysed, once targetsMarked: 1 where isTarget holds. */
    private byte[] targetMarks = new byte[64];
    private boolean targetsMarked;
    /** The offsets targetMarks holds a 1 at (it is 0 everywhere else), so that the next method clears only those. */
    private int[] markedOffsets = new int[64];
    private int markedCount;
    static final int SWITCH = -2;
    /** The instructions of the method last analysed (those in starts); -1 when its code is malformed. */
    private int startCount;
    /** The method last analysed has a jsr or ret (its loops keep no facts). */
    private boolean hasSubroutine;
    /** The method last analysed stores into local 0 (or its code is malformed). */
    private boolean storesLocalZero;
    /** Code bytes the in-line expansions of the method last analysed emit beyond the estimate's allowance. */
    private int expansionBytes;
    /** What lookAt found so far in the walk of instructionStarts: SUBROUTINE and LOCAL_ZERO bits, the counts. */
    private static final int SUBROUTINE = 1;
    private static final int LOCAL_ZERO = 2;
    private int flagsFound;
    private int expansionFound;
    private int branchesFound;
    private int backOrSwitchFound;
    private int callsFound;
    /** The index (into starts) of the instruction the walk hands to lookAt: a field, so that its four arguments all pass in registers. */
    private int lookIndex;

    /** Finds the loops of a method's code and which of them keep facts. */
    void analyse(byte[] code, int[] handlers, ConstantPool pool, StringIntrinsics strings) {
        count = 0;
        targetsMarked = false;
        int n = instructionStarts(code);
        startCount = n;
        if (n < 0 || hasSubroutine) {
            count = 0;
            return;
        }
        // Most methods have no loop, and one loop's start cannot move.
        if (count == 0) {
            return;
        }
        if (count > 1) {
            extendStarts();
        }
        for (int r = 0; r < count; r++) {
            valid[r] = checkEntries(code, n, handlers, r);
            increment[r] = -1;
            stringLocal[r] = -1;
            lengthConfirmed[r] = false;
            storedKnown[r] = false;
            places[r] = 0;
        }
        // Every loop's validity first: a bound's walk back crosses the entries of the loops around.
        for (int r = 0; r < count; r++) {
            if (valid[r]) {
                matchCountedLoop(code, n, handlers, pool, strings, r);
            }
        }
    }

    /**
     * A loop whose head follows the body of another loop, as javac lays out
     *
     * <pre>
     *     goto C
     * B:  iinc i, 1            (the inner loop's body, before the outer head)
     * H:  ... if_icmplt B      (the inner test; H is the outer loop's head)
     *     ...
     * C:  ... if_icmple H
     * </pre>
     *
     * has the other loop's body in its region: the region starts at B,
     * whose only way in from outside is the goto before it.
     */
    private void extendStarts() {
        boolean changed = true;
        while (changed) {
            changed = false;
            for (int r = 0; r < count; r++) {
                for (int q = 0; q < count; q++) {
                    if (start[q] < start[r] && last[q] >= start[r] && end[q] <= end[r]) {
                        start[r] = start[q];
                        changed = true;
                    }
                }
            }
        }
    }

    /** A backward branch, the k-th instruction, at b to h, the next instruction at after. */
    private void addLoop(int h, int b, int after, int k) {
        for (int r = 0; r < count; r++) {
            if (head[r] == h) {
                if (b > last[r]) {
                    last[r] = b;
                    end[r] = after;
                    lastIndex[r] = k;
                }
                return;
            }
        }
        if (count == head.length) {
            int m = 2 * count;
            head = grow(head, m);
            start = grow(start, m);
            last = grow(last, m);
            end = grow(end, m);
            entry = grow(entry, m);
            lastIndex = grow(lastIndex, m);
            startIndex = new int[m];
            increment = grow(increment, m);
            arrayLocal = grow(arrayLocal, m);
            indexLocal = grow(indexLocal, m);
            stringLocal = grow(stringLocal, m);
            lengthStore = grow(lengthStore, m);
            lengthConfirmed = new boolean[m];
            bound = grow(bound, m);
            lower = new boolean[m];
            startA = grow(startA, m);
            startB = grow(startB, m);
            stepBy = grow(stepBy, m);
            valid = new boolean[m];
            storedKnown = new boolean[m];
            storedMask = grow(storedMask, m);
            places = new int[m];
            nonNull = new int[m * FACTS];
            pairs = new int[2 * m * FACTS];
            lengths = new int[2 * m * FACTS];
            bounds = new int[3 * m * FACTS];
        }
        head[count] = h;
        start[count] = h;
        last[count] = b;
        end[count] = after;
        lastIndex[count] = k;
        count++;
    }

    private static int[] grow(int[] a, int m) {
        int[] b = new int[m];
        System.arraycopy(a, 0, b, 0, a.length);
        return b;
    }

    /**
     * Per opcode, as a character from '0': its length as in Bytecodes.LENGTH
     * (0 for the variable-length ones), plus 8 when the walk below has to
     * look at it (a store that may write local 0: one with an index byte or
     * a short form of local 0; aastore, an operation on longs, idiv and irem, a branch, a
     * switch, an invoke, new, a monitor, jsr, ret, wide). Most instructions are
     * none of these and take one table read. A constant text, so that the
     * class has no static initialiser.
     */
    static final String WALK =
              "1111111111111111" // 00
            + "2323322222111111" // 10
            + "1111111111111111" // 20
            + "111111:::::91119" // 30
            + "1119111911191111" // 40
            + "1119111111111111" // 50
            + "1911191119119911" // 60
            + "9911191119191919" // 70
            + "1919391199919119" // 80
            + "111191111;;;;;;;" // 90
            + ";;;;;;;;;:881111" // a0
            + "113333;;;=5;2311" // b0
            + "339984;;==111111" // c0
            + "1111111111111111" // d0
            + "1111111111111111" // e0
            + "1111111111111111"; // f0
    /**
     * What the walk's table holds for an instruction to look at: LOOK plus
     * the code bytes its in-line expansion emits beyond the estimate's
     * allowance (excessBytes) times 8, plus its length in the low three bits.
     */
    private static final int LOOK = 0x40000000;
    /**
     * In an entry with LOOK: the walk notes the instruction itself, as lookAt
     * would, when it lies inside the code: its excess (which stays below
     * these bits), and for a CALL its offset, for a STORE with an index
     * byte whether that is local 0.
     */
    private static final int IN_WALK = 0x100000;
    private static final int CALL = 0x200000;
    private static final int STORE = 0x400000;
    /** The excess's bits of a table entry, after the shift by three. */
    private static final int EXCESS_MASK = 0xFFFF;
    /**
     * WALK as the walk reads it: the length of an instruction taken without
     * a look, LOOK plus the excess and the length for the others, more than
     * any distance left in the code, so that one compare sends them to lookAt.
     */
    private final int[] walk = walkTable();

    private static int[] walkTable() {
        int[] table = new int[256];
        for (int op = 0; op < 256; op++) {
            int entry = WALK.charAt(op) - '0';
            if (entry < 8) {
                table[op] = entry;
            } else {
                table[op] = LOOK + inWalk(op) + (excessBytes(op) << 3) + (entry & 7);
            }
        }
        return table;
    }

    /**
     * Whether lookAt notes nothing of op but its excess (its switch's
     * default): no store, branch, switch, invoke, subroutine or wide.
     */
    static boolean excessOnly(int op) {
        return !(op >= 0x36 && op <= 0x4e || op >= 0x99 && op <= 0xab || op >= 0xb6 && op <= 0xb9 || op >= 0xc4 && op <= 0xc9);
    }

    /** How the walk notes op itself (IN_WALK with CALL or STORE), or 0 when it leaves op to lookAt. */
    private static int inWalk(int op) {
        if (op >= 0xb6 && op <= 0xb9) {
            return IN_WALK | CALL;
        }
        if (op >= 0x36 && op <= 0x3a) {
            return IN_WALK | STORE;
        }
        return excessOnly(op) && Bytecodes.LENGTH.charAt(op) != '0' ? IN_WALK : 0;
    }

    /** The code bytes the in-line expansion of op emits beyond the estimate's allowance (0 for most). */
    static int excessBytes(int op) {
        switch (op) {
        case Bytecodes.AASTORE:
            return InlineArrayStores.EXCESS_BYTES;
        case Bytecodes.INVOKEINTERFACE:
            return InterfaceCalls.EXCESS_BYTES;
        case Bytecodes.MONITORENTER:
        case Bytecodes.MONITOREXIT:
            return InlineMonitors.EXCESS_BYTES;
        case Bytecodes.NEW:
            return InlineAllocation.EXCESS_BYTES;
        default:
            return op >= 0x61 && op <= 0x94 ? LongArithmetic.excessBytes(op) : 0;
        }
    }

    /**
     * The offsets of the instructions into starts, the branches among them
     * into branchIndices and targets (one walk, so the scans per loop need
     * not decode the code again); their number, or -1 for malformed code. The same walk
     * notes the loops (the backward branches), any jsr or ret, and whether
     * an instruction stores into local 0.
     */
    private int instructionStarts(byte[] code) {
        branchCount = 0;
        callCount = 0;
        flagsFound = 0;
        expansionFound = 0;
        branchesFound = 0;
        backOrSwitchFound = 0;
        callsFound = 0;
        int n = walkStarts(this, code);
        if (n < 0) {
            storesLocalZero = true;
            return -1;
        }
        hasSubroutine = (flagsFound & SUBROUTINE) != 0;
        storesLocalZero = (flagsFound & LOCAL_ZERO) != 0;
        branchCount = branchesFound;
        backOrSwitchCount = backOrSwitchFound;
        callCount = callsFound;
        expansionBytes = expansionFound;
        return n;
    }

    /**
     * The walk of instructionStarts: the instructions' offsets into starts,
     * the others through lookAt; their number, or -1 for malformed code.
     * Static, so that no home register holds the loop finder (the walk
     * reaches it only for a look): the table or the list takes it.
     */
    private static int walkStarts(LoopRegions self, byte[] code) {
        byte[] bytes = code;
        int at = 0;
        int len;
        int n = 0;
        int length = bytes.length;
        int[] table = self.walk;
        // Its length read before the loops, which never store table: it is then known non-null in
        // the walk, which tests it no more (len is set again before it is used).
        len = table.length;
        while (true) {
            // The four lists have one length, the walk's capacity; the walk stores only the offsets
            // (lookAt the others, which take at most one entry per instruction), and the length
            // read here, with no branch before the walk, shows them non-null there.
            int[] offsets = self.starts;
            int room = offsets.length;
            // Every instruction takes a byte at least: up to limit, the lists have room for each.
            int limit = Math.min(length, at + (room - n));
            while (at < limit) {
                len = table[bytes[at] & 0xFF];
                offsets[n] = at;
                // No 0 (a variable length) without LOOK: those are all looked at.
                if (len > limit - at) {
                    // The variable-length ones, the end of the code (or of the room) and the
                    // instructions to look at; an instruction that passes only the room's end
                    // is looked at for nothing. The walk notes the most frequent ones itself.
                    if ((len & IN_WALK) != 0 && (len & 7) <= length - at) {
                        if ((len & CALL) != 0) {
                            self.callOffsets[self.callsFound++] = at;
                        } else if ((len & STORE) != 0 && bytes[at + 1] == 0) {
                            self.flagsFound |= LOCAL_ZERO;
                        }
                        self.expansionFound += len >> 3 & EXCESS_MASK;
                        len &= 7;
                    } else {
                        self.lookIndex = n;
                        len = self.lookAt(bytes, at, len);
                        if (len <= 0) {
                            return -1;
                        }
                    }
                }
                n++;
                at += len;
                // Two instructions a round: half the back edges, each with its poll.
                if (at >= limit) {
                    break;
                }
                len = table[bytes[at] & 0xFF];
                offsets[n] = at;
                if (len > limit - at) {
                    if ((len & IN_WALK) != 0 && (len & 7) <= length - at) {
                        if ((len & CALL) != 0) {
                            self.callOffsets[self.callsFound++] = at;
                        } else if ((len & STORE) != 0 && bytes[at + 1] == 0) {
                            self.flagsFound |= LOCAL_ZERO;
                        }
                        self.expansionFound += len >> 3 & EXCESS_MASK;
                        len &= 7;
                    } else {
                        self.lookIndex = n;
                        len = self.lookAt(bytes, at, len);
                        if (len <= 0) {
                            return -1;
                        }
                    }
                }
                n++;
                at += len;
            }
            if (at >= length) {
                break;
            }
            if (n < room) {
                continue;
            }
            // The lists grow together, here, outside the walk.
            room = 2 * n;
            self.starts = grow(offsets, room);
            self.targets = grow(self.targets, room);
            self.branchIndices = grow(self.branchIndices, room);
            self.callOffsets = grow(self.callOffsets, room);
            self.backOrSwitch = grow(self.backOrSwitch, room);
        }
        return n;
    }

    /**
     * The instruction at at, the lookIndex-th, of the walk of instructionStarts,
     * with its entry of the walk's table (or its length, for one the table
     * has no look for): notes what it is in the fields above, and a branch
     * or switch with its target in branchIndices and targets; returns its
     * length (the entry's unless that is 0 or runs past the code), or 0 or
     * less when it is malformed.
     */
    private int lookAt(byte[] bytes, int at, int len) {
        // Two locals of its own (the wide instruction's in wideFlags), so that the home registers left
        // after them hold the arguments, which the cases read; the entry becomes the length.
        int op = bytes[at] & 0xFF;
        expansionFound += (len >> 3) & EXCESS_MASK;
        len &= 7;
        if (len == 0 || at + len > bytes.length) {
            len = Bytecodes.length(bytes, at);
            if (len <= 0) {
                return len;
            }
        }
        int target;
        // One jump on the opcode: the cases that note nothing but the excess above are the default.
        switch (op) {
        case 0x36: case 0x37: case 0x38: case 0x39: case 0x3a:
            // A store with an index byte: into local 0 (the receiver's) when it is 0.
            if (bytes[at + 1] == 0) {
                flagsFound |= LOCAL_ZERO;
            }
            return len;
        case 0x3b: case 0x3f: case 0x43: case 0x47: case 0x4b:
            // The short forms of a store into local 0.
            flagsFound |= LOCAL_ZERO;
            return len;
        case 0x99: case 0x9a: case 0x9b: case 0x9c: case 0x9d: case 0x9e: case 0x9f: case 0xa0:
        case 0xa1: case 0xa2: case 0xa3: case 0xa4: case 0xa5: case 0xa6: case 0xa7: case 0xc6: case 0xc7:
            target = at + (bytes[at + 1] << 8 | bytes[at + 2] & 0xFF);
            break;
        case Bytecodes.GOTO_W:
            target = at + Bytecodes.word(bytes, at + 1);
            break;
        case 0xb6: case 0xb7: case 0xb8: case 0xb9:
            callOffsets[callsFound++] = at;
            return len;
        case Bytecodes.TABLESWITCH:
        case Bytecodes.LOOKUPSWITCH:
            backOrSwitch[backOrSwitchFound++] = branchesFound;
            branchIndices[branchesFound] = lookIndex;
            targets[branchesFound++] = SWITCH;
            return len;
        case Bytecodes.JSR:
        case Bytecodes.RET:
        case Bytecodes.JSR_W:
            flagsFound |= SUBROUTINE;
            return len;
        case Bytecodes.WIDE:
            flagsFound |= wideFlags(bytes, at);
            return len;
        default:
            return len;
        }
        // A branch before the code (malformed) is no target.
        if (target < 0) {
            return len;
        }
        if (target <= at) {
            addLoop(target, at, at + len, lookIndex);
            backOrSwitch[backOrSwitchFound++] = branchesFound;
        }
        branchIndices[branchesFound] = lookIndex;
        targets[branchesFound++] = target;
        return len;
    }

    /** What the walk notes of the wide instruction at at: SUBROUTINE for a ret, LOCAL_ZERO for a store to 0. */
    private static int wideFlags(byte[] bytes, int at) {
        int real = bytes[at + 1] & 0xFF;
        if (real == Bytecodes.RET) {
            return SUBROUTINE;
        }
        if (real >= 0x36 && real <= 0x3a && Bytecodes.half(bytes, at + 2) == 0) {
            return LOCAL_ZERO;
        }
        return 0;
    }

    /** The target of a two- or four-byte branch, or -1 (switches have several). */
    private static int singleTarget(byte[] code, int at, int op) {
        if (op >= 0x99 && op <= Bytecodes.GOTO || op == 0xc6 || op == 0xc7) {
            return at + (short) Bytecodes.half(code, at + 1);
        }
        if (op == Bytecodes.GOTO_W) {
            return at + Bytecodes.word(code, at + 1);
        }
        return -1;
    }

    /**
     * Whether loop r is entered only from the instruction before its head:
     * every branch (and switch case) into it comes from inside or from that
     * instruction, which falls through or branches in; every handler inside
     * has its try range inside.
     */
    private boolean checkEntries(byte[] code, int n, int[] handlers, int r) {
        int h = start[r];
        int e = end[r];
        int hk = indexOf(h, n);
        startIndex[r] = hk;
        if (hk < 1) {
            return false;
        }
        int p = starts[hk - 1];
        entry[r] = p;
        int pop = code[p] & 0xFF;
        int pTarget = singleTarget(code, p, pop);
        boolean fallsIn = !(pop == Bytecodes.GOTO || pop == Bytecodes.GOTO_W || pop >= 0xac && pop <= 0xb1
                || pop == 0xbf || pop == Bytecodes.TABLESWITCH || pop == Bytecodes.LOOKUPSWITCH);
        if (!fallsIn && !(pTarget >= h && pTarget < e)) {
            return false;
        }
        int[] offsets = starts;
        int[] branches = targets;
        int[] branchList = branchIndices;
        for (int j = 0; j < branchCount; j++) {
            int t = branches[j];
            int at = offsets[branchList[j]];
            if (at >= h && at < e || at == p) {
                continue;
            }
            if (t == SWITCH) {
                if (switchEnters(code, at, code[at] & 0xFF, h, e)) {
                    return false;
                }
            } else if (t >= h && t < e) {
                return false;
            }
        }
        if (handlers != null) {
            for (int i = 0; i + 3 < handlers.length; i += 4) {
                int handler = handlers[i + 2];
                if (handler >= h && handler < e && (handlers[i] < h || handlers[i + 1] > e)) {
                    return false;
                }
            }
        }
        return true;
    }

    private static boolean switchEnters(byte[] code, int at, int op, int h, int e) {
        int base = (at + 4) & ~3;
        int t = at + Bytecodes.word(code, base);
        if (t >= h && t < e) {
            return true;
        }
        int cases;
        int first;
        int step;
        if (op == Bytecodes.TABLESWITCH) {
            cases = Bytecodes.word(code, base + 8) - Bytecodes.word(code, base + 4) + 1;
            first = base + 12;
            step = 4;
        } else {
            cases = Bytecodes.word(code, base + 4);
            first = base + 12;
            step = 8;
        }
        // Bytecodes.word in line: a call fewer a case.
        for (int c = 0; c < cases; c++) {
            int p = first + step * c;
            t = at + (code[p] << 24 | (code[p + 1] & 0xFF) << 16 | (code[p + 2] & 0xFF) << 8 | code[p + 3] & 0xFF);
            if (t >= h && t < e) {
                return true;
            }
        }
        return false;
    }

    /** Recognises the counted loops (see the class comment). */
    private void matchCountedLoop(byte[] code, int n, int[] handlers, ConstantPool pool, StringIntrinsics strings,
            int r) {
        int k = lastIndex[r];
        int op = code[last[r]] & 0xFF;
        if (k < 4 || op != IF_ICMPLT && op != IF_ICMPLE
                || last[r] + (short) Bytecodes.half(code, last[r] + 1) != head[r] || start[r] != head[r]) {
            return;
        }
        int a = -1;
        int limit = -1;
        int tested = -1;
        int max;
        int cond;
        if (op == IF_ICMPLT && (limit = loadedLocal(code, starts[k - 1], 0x15, 0x1a)) >= 0) {
            cond = k - 2;
            max = Integer.MAX_VALUE - 1;
        } else if ((code[starts[k - 1]] & 0xFF) == ARRAYLENGTH) {
            a = loadedLocal(code, starts[k - 2], 0x19, 0x2a);
            cond = k - 3;
            max = Integer.MAX_VALUE - 1;
            if (a < 0 || op != IF_ICMPLT) {
                return;
            }
        } else if ((code[starts[k - 1]] & 0xFF) == Bytecodes.INVOKEVIRTUAL
                && strings.isLengthReference(pool, Bytecodes.half(code, starts[k - 1] + 1))) {
            tested = loadedLocal(code, starts[k - 2], 0x19, 0x2a);
            cond = k - 3;
            max = Integer.MAX_VALUE - 1;
            if (tested < 0 || op != IF_ICMPLT) {
                return;
            }
        } else {
            long c = constantAt(code, starts[k - 1], pool);
            cond = k - 2;
            max = (int) (op == IF_ICMPLE ? c : c - 1);
            if (c == NOT_CONSTANT || op == IF_ICMPLT && c == Integer.MIN_VALUE) {
                return;
            }
        }
        int i = loadedLocal(code, starts[cond], 0x15, 0x1a);
        if (i < 0 || cond < 1 || i == limit) {
            return;
        }
        // The increment just before the test: iinc i, c, or iload i; iload/push; iadd; istore i.
        int xk = cond - 1;
        int x = starts[xk];
        int step = -1;
        int stepLocal = -1;
        if ((code[x] & 0xFF) == IINC && (code[x + 1] & 0xFF) == i) {
            step = code[x + 2];
        } else if (cond >= 4 && storedLocal(code, x, 0x36, 0x3b) == i && (code[starts[cond - 2]] & 0xFF) == 0x60
                && loadedLocal(code, starts[cond - 4], 0x15, 0x1a) == i) {
            stepLocal = loadedLocal(code, starts[cond - 3], 0x15, 0x1a);
            xk = cond - 4;
            x = starts[xk];
        } else {
            return;
        }
        // The region starts at the head (tested above), so the entry is the instruction before it.
        int p = entry[r];
        int pk = startIndex[r] - 1;
        if ((code[p] & 0xFF) != Bytecodes.GOTO || p + (short) Bytecodes.half(code, p + 1) != starts[cond]
                || isTarget(code, handlers, p)) {
            return;
        }
        if (handlers != null) {
            for (int j = 0; j + 3 < handlers.length; j += 4) {
                if (handlers[j + 2] >= head[r] && handlers[j + 2] < end[r]) {
                    return;
                }
            }
        }
        int q0 = startIndex[r];
        if (i < 32 && a < 32 && limit < 32 && tested < 32) {
            // The same question as the walk below, as bits: one decoding per instruction instead of three.
            int early = storedLocals(starts, code, q0, xk);
            int all = early | storedLocals(starts, code, xk, k);
            // The region is [head, last], and the branch at last stores nothing: these are its bits.
            storedMask[r] = all;
            storedKnown[r] = true;
            if ((early >>> i & 1) != 0 || a >= 0 && (all >>> a & 1) != 0 || limit >= 0 && (all >>> limit & 1) != 0
                    || tested >= 0 && (all >>> tested & 1) != 0) {
                return;
            }
        } else {
            for (int q = q0; q < k; q++) {
                int at = starts[q];
                if (at < x && stores(code, at, i) || a >= 0 && stores(code, at, a)
                        || limit >= 0 && stores(code, at, limit) || tested >= 0 && stores(code, at, tested)) {
                    return;
                }
            }
        }
        int string = tested;
        if (limit >= 0) {
            string = lengthSource(code, n, handlers, pk, limit, r);
            if (string < 0 || string == i || storedIn(code, r, string)) {
                return;
            }
        }
        // Not negative: a start c >= 0 that no branch skips, steps of at least 1 that cannot pass the largest int.
        boolean started = pk >= 2 && storedLocal(code, starts[pk - 1], 0x36, 0x3b) == i
                && !isTarget(code, handlers, starts[pk - 1]);
        lower[r] = started && nonNegativeConstant(code, starts[pk - 2])
                && step >= 1 && (long) max + step <= Integer.MAX_VALUE && max >= 0;
        // Or a start i = s + t and steps of a local k, decided at the head from what is known of s, t and k there.
        startA[r] = -1;
        stepBy[r] = -1;
        if (!lower[r] && started && stepLocal >= 0 && stepLocal != i && pk >= 4 && max >= 0
                && (code[starts[pk - 2]] & 0xFF) == 0x60 && !isTarget(code, handlers, starts[pk - 2])
                && !isTarget(code, handlers, starts[pk - 3]) && !storedIn(code, r, stepLocal)) {
            startA[r] = loadedLocal(code, starts[pk - 4], 0x15, 0x1a);
            startB[r] = loadedLocal(code, starts[pk - 3], 0x15, 0x1a);
            if (startA[r] >= 0 && startB[r] >= 0) {
                stepBy[r] = stepLocal;
            }
        }
        increment[r] = x;
        stringLocal[r] = string;
        lengthConfirmed[r] = tested >= 0;
        arrayLocal[r] = a;
        indexLocal[r] = i;
        bound[r] = max;
    }

    /**
     * The local s of "aload s; invokevirtual; istore limit" that every path
     * to the instruction at index pk passes last, with no store of s or
     * limit after it, else -1; the istore's offset into lengthStore[r]. The
     * walk goes back over straight code and, at the head of a loop around
     * that stores neither local, on from the loop's entry.
     */
    private int lengthSource(byte[] code, int n, int[] handlers, int pk, int limit, int r) {
        int j = pk;
        int storedMask = 0;
        int crossed = 0;
        for (int steps = 0; steps < 256 && j >= 3; steps++) {
            int at = starts[j];
            if (isTarget(code, handlers, at)) {
                int around = -1;
                for (int q = 0; q < count; q++) {
                    if (q != r && valid[q] && start[q] == at && start[q] <= starts[pk] && starts[pk] < end[q]) {
                        around = q;
                    }
                }
                if (around < 0 || around >= 31 || storedIn(code, around, limit)) {
                    return -1;
                }
                crossed |= 1 << around;
                // A loop that keeps facts is entered from the instruction before its region.
                j = startIndex[around] - 1;
                continue;
            }
            j--;
            at = starts[j];
            if (storedLocal(code, at, 0x36, 0x3b) == limit) {
                int call = starts[j - 1];
                int string = loadedLocal(code, starts[j - 2], 0x19, 0x2a);
                if ((code[call] & 0xFF) != 0xb6 || string < 0 || string >= 32 || (storedMask >>> string & 1) != 0
                        || isTarget(code, handlers, call) || isTarget(code, handlers, at)) {
                    return -1;
                }
                for (int q = 0; q < 31 && q < count; q++) {
                    if ((crossed >>> q & 1) != 0 && storedIn(code, q, string)) {
                        return -1;
                    }
                }
                lengthStore[r] = at;
                return string;
            }
            if (stores(code, at, limit)) {
                return -1;
            }
            storedMask |= storedLocals(starts, code, j, j + 1);
        }
        return -1;
    }

    /**
     * The int at the top of the stack before the instruction at pc was
     * stored by a call of String.length: the loops bounded by it count.
     */
    void noteStringLength(int pc) {
        for (int r = 0; r < count; r++) {
            if (stringLocal[r] >= 0 && lengthStore[r] == pc) {
                lengthConfirmed[r] = true;
            }
        }
    }

    /** The int an iconst, bipush, sipush or ldc of an Integer pushes, or NOT_CONSTANT. */
    static long constantAt(byte[] code, int at, ConstantPool pool) {
        int op = code[at] & 0xFF;
        if (op >= 0x02 && op <= 0x08) {
            return op - 0x03;
        }
        if (op == 0x10) {
            return code[at + 1];
        }
        if (op == 0x11) {
            return (short) Bytecodes.half(code, at + 1);
        }
        int index = op == 0x12 ? code[at + 1] & 0xFF : op == 0x13 ? Bytecodes.half(code, at + 1) : -1;
        if (index > 0 && pool != null && pool.tag(index) == ConstantPool.INTEGER) {
            return pool.values[index];
        }
        return NOT_CONSTANT;
    }

    /** Whether any branch, switch case or handler leads to the instruction at at (so it may not follow the one before). */
    private boolean isTarget(byte[] code, int[] handlers, int at) {
        // The first question of a method marks every target once, instead of a walk over the instructions per question.
        if (!targetsMarked) {
            markTargets(code, handlers);
            targetsMarked = true;
        }
        return targetMarks[at] != 0;
    }

    /** Marks, per code offset, whether a branch, a switch case or a handler leads there. */
    private void markTargets(byte[] code, int[] handlers) {
        int length = code.length;
        if (targetMarks.length < length) {
            targetMarks = new byte[length];
            markedCount = 0;
        }
        byte[] marks = targetMarks;
        int[] marked = markedOffsets;
        for (int i = 0; i < markedCount; i++) {
            marks[marked[i]] = 0;
        }
        markedCount = 0;
        int[] branches = targets;
        int[] branchList = branchIndices;
        for (int j = 0; j < branchCount; j++) {
            int t = branches[j];
            if (t == SWITCH) {
                int from = starts[branchList[j]];
                int base = (from + 4) & ~3;
                mark(from + Bytecodes.word(code, base));
                int cases;
                int step;
                if ((code[from] & 0xFF) == Bytecodes.TABLESWITCH) {
                    cases = Bytecodes.word(code, base + 8) - Bytecodes.word(code, base + 4) + 1;
                    step = 4;
                } else {
                    cases = Bytecodes.word(code, base + 4);
                    step = 8;
                }
                // Bytecodes.word in line: a call fewer a case.
                for (int c = 0; c < cases; c++) {
                    int p = base + 12 + step * c;
                    mark(from + (code[p] << 24 | (code[p + 1] & 0xFF) << 16 | (code[p + 2] & 0xFF) << 8 | code[p + 3] & 0xFF));
                }
            } else {
                mark(t);
            }
        }
        if (handlers != null) {
            for (int j = 0; j + 3 < handlers.length; j += 4) {
                mark(handlers[j + 2]);
            }
        }
    }

    /** Marks an offset inside the code; others are no instruction's and never asked about. */
    private void mark(int offset) {
        byte[] marks = targetMarks;
        if (offset >= 0 && offset < marks.length && marks[offset] == 0) {
            marks[offset] = 1;
            if (markedCount == markedOffsets.length) {
                markedOffsets = grow(markedOffsets, 2 * markedCount);
            }
            markedOffsets[markedCount++] = offset;
        }
    }

    /** The instruction at offset at, by binary search over the ascending starts; -1 when none begins there. */
    private int indexOf(int at, int n) {
        int low = 0;
        int high = n - 1;
        while (low <= high) {
            int middle = (low + high) >>> 1;
            int start = starts[middle];
            if (start < at) {
                low = middle + 1;
            } else if (start > at) {
                high = middle - 1;
            } else {
                return middle;
            }
        }
        return -1;
    }

    /** The local an iload/aload (op with an index, or one of the four short forms) reads; -1 for another instruction. */
    private static int loadedLocal(byte[] code, int at, int indexed, int shortForm) {
        int op = code[at] & 0xFF;
        if (op == indexed) {
            return code[at + 1] & 0xFF;
        }
        return op >= shortForm && op < shortForm + 4 ? op - shortForm : -1;
    }

    private static int storedLocal(byte[] code, int at, int indexed, int shortForm) {
        return loadedLocal(code, at, indexed, shortForm);
    }

    private static boolean nonNegativeConstant(byte[] code, int at) {
        int op = code[at] & 0xFF;
        return op >= 0x03 && op <= 0x08 || op == 0x10 && code[at + 1] >= 0
                || op == 0x11 && (short) Bytecodes.half(code, at + 1) >= 0;
    }

    /** Whether the instruction at at writes local (a long or double store writes two). */
    static boolean stores(byte[] code, int at, int local) {
        int op = code[at] & 0xFF;
        int index;
        if (op == Bytecodes.WIDE) {
            op = code[at + 1] & 0xFF;
            index = Bytecodes.half(code, at + 2);
        } else if (op >= 0x3b && op <= 0x4e) {
            int kind = (op - 0x3b) / 4;
            return storesPair(kind == 1 || kind == 3, (op - 0x3b) & 3, local);
        } else {
            index = at + 1 < code.length ? code[at + 1] & 0xFF : -1;
        }
        if (op == IINC) {
            return index == local;
        }
        if (op >= 0x36 && op <= 0x3a) {
            return storesPair(op == 0x37 || op == 0x39, index, local);
        }
        return false;
    }

    private static boolean storesPair(boolean twoWords, int index, int local) {
        return index == local || twoWords && index + 1 == local;
    }

    /**
     * The loop that is entered only from the instruction at p (its entry,
     * see checkEntries), the outermost when several are; -1 for none.
     */
    int loopEnteredFrom(int p) {
        int found = -1;
        for (int r = 0; r < count; r++) {
            // The entry first: most instructions enter no loop, and most loops are valid.
            if (entry[r] == p && valid[r] && (found < 0 || end[r] > end[found])) {
                found = r;
            }
        }
        return found;
    }

    /** The offset where loop r's region starts (its head, or earlier, see extendStarts). */
    int regionStart(int r) {
        return start[r];
    }

    /** The offset just after loop r's last backward branch. */
    int regionEnd(int r) {
        return end[r];
    }

    /** Whether an instruction of loop r's region stores into local. */
    boolean storesInLoop(byte[] code, int r, int local) {
        return storedIn(code, r, local);
    }

    /** The index of the instruction at offset at (into instructionOffsets), -1 when none starts there. */
    int instructionIndex(int at) {
        return indexOf(at, startCount);
    }

    /** The loops of the method last analysed (none when its code is malformed or has a subroutine). */
    int loopCount() {
        return count;
    }

    /** Per loop, the first loopCount(): the offset of its head, the target of its backward branches; read only. */
    int[] loopHeads() {
        return head;
    }

    /** Per loop, the first loopCount(): the offset of its last backward branch; read only. */
    int[] loopLasts() {
        return last;
    }

    /** The number of instructions of the method last analysed, -1 when its code is malformed. */
    int instructionCount() {
        return startCount;
    }

    /** The offsets of the instructions of the method last analysed, the first instructionCount(); read only. */
    int[] instructionOffsets() {
        return starts;
    }

    /**
     * Per instruction of branchIndices (the first branchCount()): its single
     * branch target, or SWITCH for a switch; read only.
     */
    int[] branchTargets() {
        return targets;
    }

    /** The indices of the instructions with a branch target or a switch (into instructionOffsets), in code order; read only. */
    int[] branchIndices() {
        return branchIndices;
    }

    /** How many branchIndices holds (valid while instructionCount is not negative). */
    int branchCount() {
        return branchCount;
    }

    /**
     * The places (into branchIndices and branchTargets) of the backward
     * branches and the switches, the first backOrSwitchCount(), in code
     * order; read only.
     */
    int[] backOrSwitch() {
        return backOrSwitch;
    }

    int backOrSwitchCount() {
        return backOrSwitchCount;
    }

    /** The offsets of the invoke instructions of the method last analysed, in code order; read only. */
    int[] callOffsets() {
        return callOffsets;
    }

    /** How many callOffsets holds (valid while instructionCount is not negative). */
    int callCount() {
        return callCount;
    }

    /**
     * What the in-line stores and monitors of the method last analysed emit
     * beyond the code estimate's allowance for their bytecode bytes.
     */
    int expansionBytes() {
        return expansionBytes;
    }

    /** Whether the method last analysed has a jsr or ret. */
    boolean hasSubroutine() {
        return hasSubroutine;
    }

    /** Whether an instruction of the method last analysed stores into local 0 (true for malformed code). */
    boolean storesLocalZero() {
        return storesLocalZero;
    }

    private boolean storedIn(byte[] code, int r, int local) {
        // Asked once per fact at every loop head: the bits, once known, without a search.
        if (local >= 0 && local < 32 && storedKnown[r]) {
            return (storedMask[r] >>> local & 1) != 0;
        }
        int e = end[r];
        int k = startIndex[r];
        if (k < 0) {
            for (int at = start[r]; at < e; at += Bytecodes.length(code, at)) {
                if (stores(code, at, local)) {
                    return true;
                }
            }
            return false;
        }
        if (local >= 0 && local < 32) {
            if (!storedKnown[r]) {
                // The region's instructions: up to its last backward branch.
                storedMask[r] = storedLocals(starts, code, k, lastIndex[r] + 1);
                storedKnown[r] = true;
            }
            return (storedMask[r] >>> local & 1) != 0;
        }
        for (; k < startCount && starts[k] < e; k++) {
            if (stores(code, starts[k], local)) {
                return true;
            }
        }
        return false;
    }

    /**
     * The locals 0-31 that the instructions from index from up to index to
     * (of list, the instructions' offsets) store, as bits. Static, with the
     * list an argument: the loop's values take every register.
     */
    private static int storedLocals(int[] list, byte[] code, int from, int to) {
        int mask = 0;
        // Its length read here: the list is known non-null in the loop.
        int stop = Math.min(to, list.length);
        byte[] bytes = code;
        int i = from;
        while (i < stop) {
            int at = list[i++];
            int op = bytes[at] & 0xFF;
            // Most instructions store nothing: one or two compares for them, and two of them a round
            // (half the back edges, each with its poll); the others are decoded by a
            // method of their own, whose locals would take this loop's registers.
            if (op < 0x36 || op > 0x4e && op != IINC && op != Bytecodes.WIDE) {
                if (i >= stop) {
                    break;
                }
                at = list[i++];
                op = bytes[at] & 0xFF;
                if (op < 0x36 || op > 0x4e && op != IINC && op != Bytecodes.WIDE) {
                    continue;
                }
            }
            mask |= storedBits(bytes, at, op);
        }
        return mask;
    }

    /** The locals below 32 that the instruction at at (op, a store, iinc or wide) stores, as bits. */
    private static int storedBits(byte[] code, int at, int op) {
        int index;
        boolean twoWords;
        if (op == Bytecodes.WIDE) {
            op = code[at + 1] & 0xFF;
            index = Bytecodes.half(code, at + 2);
            twoWords = op == 0x37 || op == 0x39;
            if (op != IINC && (op < 0x36 || op > 0x3a)) {
                return 0;
            }
        } else if (op >= 0x3b && op <= 0x4e) {
            int kind = (op - 0x3b) / 4;
            index = (op - 0x3b) & 3;
            twoWords = kind == 1 || kind == 3;
        } else if (op == IINC || op >= 0x36 && op <= 0x3a) {
            index = code[at + 1] & 0xFF;
            twoWords = op == 0x37 || op == 0x39;
        } else {
            return 0;
        }
        int mask = 0;
        if (index < 32) {
            mask |= 1 << index;
        }
        if (twoWords && index + 1 < 32) {
            mask |= 1 << (index + 1);
        }
        return mask;
    }

    // --- during the walk -------------------------------------------------------

    /**
     * At the block boundary at pc, before the caches are cleared: a loop
     * headed here keeps the facts about the locals it never stores.
     */
    void enterBoundary(int pc, byte[] code, CheckCaches caches) {
        for (int r = 0; r < count; r++) {
            // The head first: most boundaries head no loop, and most loops are valid.
            if (start[r] == pc && valid[r]) {
                if (increment[r] >= 0 && stepBy[r] >= 0) {
                    // s, t >= 0 with s + t within int, and i + k within int for every i up to the bound.
                    long sum = nonNegativeMax(caches, startA[r]) + nonNegativeMax(caches, startB[r]);
                    long step = nonNegativeMax(caches, stepBy[r]);
                    lower[r] = sum <= Integer.MAX_VALUE && step >= 0 && bound[r] + step <= Integer.MAX_VALUE;
                }
                int nk = 0;
                int pk = 0;
                for (int j = 0; j < caches.nonNullCount() && nk < FACTS; j++) {
                    int key = caches.nonNullAt(j);
                    if (isLocalKey(key) && !storedIn(code, r, key - 1)) {
                        nonNull[r * FACTS + nk++] = key;
                    }
                }
                for (int j = 0; j < caches.pairCount() && pk < FACTS; j++) {
                    int array = caches.pairArrayAt(j);
                    int index = caches.pairIndexAt(j);
                    if (isLocalKey(array) && !storedIn(code, r, array - 1)
                            && ((index & 0xFFFF) == 0 || !storedIn(code, r, (index & 0xFFFF) - 1))) {
                        pairs[2 * (r * FACTS + pk)] = array;
                        pairs[2 * (r * FACTS + pk) + 1] = index;
                        pk++;
                    }
                }
                int lk = 0;
                for (int j = 0; j < caches.lengthCount() && lk < FACTS; j++) {
                    int key = caches.lengthKeyAt(j);
                    if (isLocalKey(key) && !storedIn(code, r, key - 1)) {
                        lengths[2 * (r * FACTS + lk)] = key;
                        lengths[2 * (r * FACTS + lk) + 1] = caches.lengthAt(j);
                        lk++;
                    }
                }
                int bk = 0;
                for (int j = 0; j < caches.boundCount() && bk < FACTS; j++) {
                    int key = caches.boundKeyAt(j);
                    if (isLocalKey(key) && !storedIn(code, r, key - 1)) {
                        bounds[3 * (r * FACTS + bk)] = key;
                        bounds[3 * (r * FACTS + bk) + 1] = caches.boundMaxAt(j);
                        bounds[3 * (r * FACTS + bk) + 2] = caches.boundNonNegativeAt(j) ? 1 : 0;
                        bk++;
                    }
                }
                // The restore reads the places up to the last one filled, and 0 in a list's places
                // past its own facts: only those are cleared.
                int used = Math.max(Math.max(nk, pk), Math.max(lk, bk));
                places[r] = used;
                for (; nk < used; nk++) {
                    nonNull[r * FACTS + nk] = 0;
                }
                for (; pk < used; pk++) {
                    pairs[2 * (r * FACTS + pk)] = 0;
                }
                for (; lk < used; lk++) {
                    lengths[2 * (r * FACTS + lk)] = 0;
                }
                for (; bk < used; bk++) {
                    bounds[3 * (r * FACTS + bk)] = 0;
                }
            }
        }
    }

    /** The largest value of an int local known not to be negative here; a huge value when unknown. */
    private static long nonNegativeMax(CheckCaches caches, int local) {
        int slot = caches.boundSlot(local + 1);
        if (slot < 0 || !caches.boundNonNegativeAt(slot)) {
            return Long.MAX_VALUE / 4;
        }
        return caches.boundMaxAt(slot);
    }

    /** After the caches were cleared at the boundary at pc: the facts of every loop around it. */
    void restoreFacts(int pc, CheckCaches caches) {
        for (int r = 0; r < count; r++) {
            // The region first: most boundaries lie outside most loops, and most loops are valid.
            if (pc < start[r] || pc >= end[r] || !valid[r]) {
                continue;
            }
            // Each of the four lists holds its facts from the front, 0 after them: the walk ends after
            // the last place where one of them holds one (most loops keep one or two facts of eight).
            // Four locals (the place, its end, the key and r) rather than eight, so that fewer go to frame
            // words; each key read and added in turn (the adds change the caches, not these lists).
            for (int f = r * FACTS, e = f + places[r]; f < e; f++) {
                int key = nonNull[f];
                if (key != 0) {
                    caches.addNonNull(key);
                }
                key = pairs[2 * f];
                if (key != 0) {
                    caches.addPair(key, pairs[2 * f + 1]);
                }
                key = lengths[2 * f];
                if (key != 0) {
                    caches.addLength(key, lengths[2 * f + 1]);
                }
                key = bounds[3 * f];
                if (key != 0) {
                    caches.addBound(key, bounds[3 * f + 1], bounds[3 * f + 2] != 0);
                }
            }
            if (increment[r] >= 0 && pc < increment[r]) {
                if (arrayLocal[r] >= 0) {
                    caches.addNonNull(arrayLocal[r] + 1);
                    if (lower[r]) {
                        caches.addPair(arrayLocal[r] + 1, indexLocal[r] + 1);
                    }
                } else if (stringLocal[r] >= 0) {
                    if (lengthConfirmed[r]) {
                        caches.addNonNull(stringLocal[r] + 1);
                        if (lower[r]) {
                            caches.addPair(stringLocal[r] + 1, indexLocal[r] + 1);
                        }
                    }
                } else {
                    caches.addBound(indexLocal[r] + 1, bound[r], lower[r]);
                }
            }
        }
    }

    private static boolean isLocalKey(int key) {
        return key > 0 && key < 0x10000;
    }
}
