package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.classes.SignatureCodec;

/**
 * The compile-time operand stack: one lazy entry per slot, telling where
 * the slot's value is (a local not yet loaded, a constant, the slot's home,
 * a register), so that code is emitted only when an instruction needs the
 * value. Also the scratch-register pool and the moves around calls and at
 * block boundaries (the parallel moves in {@link StackMoves}); the
 * null-check and bounds-check caches are {@link CheckCaches}.
 *
 * <pre>
 * kind  value            meaning
 *  5    local index      the value of a local, not yet loaded
 *  6    the int          an int constant (also float bits, each word of a long or double)
 *  7    object address   a constant reference (a String or a class), never null
 *  8    slot index       the value is in the slot's home
 *  9    register         the value is in a register (scratch r0-r3, ip, lr, or the
 *                        home register of the local the next store writes)
 *  0                     nothing: an argument already placed for a call
 * </pre>
 *
 * type: minus the type code while nothing more is known; a reference known
 * to be non-null has 0 or more, the length when it is an array made with a
 * constant length. origin: for a value from a local (local + 1) or from a
 * reference field of an object in a local (local + 1 + 65536 x the field's
 * constant-pool index), or an int from a local plus a constant d (local + 1 +
 * 65536 x d), the key of the caches; 0 otherwise.
 *
 * At a block boundary slots 0 and 1 are in r0 and r1 and every other slot
 * is in its home.
 */
final class OperandStack {
    static final int NONE = 0;
    static final int LOCAL = 5;
    static final int CONSTANT = 6;
    static final int OBJECT = 7;
    static final int HOME = 8;
    static final int REGISTER = 9;

    /** Type codes (the newarray codes, plus the reference and the high words). */
    static final int REFERENCE = 2;
    static final int DOUBLE_HIGH = 3;
    static final int INT = 10;
    static final int LONG = 11;
    static final int LONG_HIGH = 15;

    /**
     * The number of scratch registers, tried in the order of scratch(k); no
     * array of them, so that the class has no static initialiser and calls
     * into it from the other translators need no initialisation test.
     */
    static final int SCRATCH_COUNT = 6;
    private static final int SCRATCH_MASK = 0x500F;
    /** The type codes that are int on the stack, as bits: boolean, char, byte, short. */
    private static final int SMALL_INTS = 1 << SignatureCodec.BOOLEAN | 1 << SignatureCodec.CHAR
            | 1 << SignatureCodec.BYTE | 1 << SignatureCodec.SHORT;

    private final Compiler compiler;
    private final CompiledFrame frame;

    int[] kind = new int[0];
    int[] value = new int[0];
    int[] type = new int[0];
    int[] origin = new int[0];
    int depth;
    /** One past the highest slot still needed by the current instruction. */
    int liveTop;
    /**
     * The local the next instruction stores to; before a return -3, or -2
     * when the return is also a block boundary; -1 otherwise.
     */
    int storeHint;
    /** Temporaries handed out during the current instruction (cleared by the compiler's walk too). */
    int busy;
    /** Scratch registers no entry or temporary may take, as bits (those of HeldStringFields in its loop). */
    int reserved;
    /** Set while slots 0 and 1 sit in r0 and r1 for a branch: they are never spilled. */
    boolean boundary;

    /**
     * A constant add folded into the facade call at offsetUse (else -1): the
     * entry of slot offsetSlot stands for its value plus offsetDelta there
     * (MemoryIntrinsics.foldsOffset).
     */
    int offsetUse = -1;
    int offsetSlot;
    int offsetDelta;

    /** What the null and bounds checks of the block have proven. */
    final CheckCaches caches = new CheckCaches();
    private final StackMoves moves;

    OperandStack(Compiler compiler, CompiledFrame frame) {
        this.compiler = compiler;
        this.frame = frame;
        this.moves = new StackMoves(this, frame);
    }

    /** Makes room for a method's max stack (and the extra pushes of helper calls); empties the stack. */
    void reset(int slots) {
        if (kind.length < slots) {
            kind = new int[slots];
            value = new int[slots];
            type = new int[slots];
            origin = new int[slots];
        }
        depth = 0;
        liveTop = 0;
        storeHint = -1;
        busy = 0;
        boundary = false;
        offsetUse = -1;
        caches.reset();
    }

    /** Drops the arrays between classes. */
    void release() {
        kind = new int[0];
        value = kind;
        type = kind;
        origin = kind;
        caches.release();
    }

    /**
     * The state between two instructions: nothing popped is live, no
     * temporary is held. Compiler.walk writes the same in line after each
     * instruction.
     */
    void endInstruction() {
        liveTop = depth;
        busy = 0;
        boundary = false;
        storeHint = -1;
    }

    static boolean isReference(int type) {
        return type == -REFERENCE || type >= 0;
    }

    /** The k-th scratch register: r0, r1, r2, r3, ip, lr. */
    static int scratch(int k) {
        return k < 4 ? k : k == 4 ? ArmEncoder.IP : ArmEncoder.LR;
    }

    static boolean isScratch(int register) {
        return (SCRATCH_MASK & 1 << register) != 0;
    }

    /** One past the highest slot whose entry is still in use. */
    private int liveLimit() {
        // Not Math.max, which is a call.
        int top = liveTop;
        int d = depth;
        return top > d ? top : d;
    }

    // --- pushing and popping ---------------------------------------------------

    /** Pushes an entry that is not in a register (pushRegister writes its own, and frees the register). */
    private void push(int k, int v, int t, int o) {
        int s = depth;
        kind[s] = k;
        value[s] = v;
        type[s] = t;
        origin[s] = o;
        int d = s + 1;
        depth = d;
        if (d > liveTop) {
            liveTop = d;
        }
    }

    /** An int constant of a type, or a reference constant (0 is null, anything else an object). */
    void pushConstant(int typeCode, int v) {
        // Written here rather than by push, as in pushLocal and pushRegister, with no more locals than
        // home registers.
        int s = depth;
        if (typeCode == REFERENCE && v != 0) {
            kind[s] = OBJECT;
            type[s] = 0;
        } else {
            kind[s] = CONSTANT;
            type[s] = -typeCode;
        }
        value[s] = v;
        origin[s] = 0;
        s++;
        depth = s;
        if (s > liveTop) {
            liveTop = s;
        }
    }

    void pushConstantPair(int lowType, int highType, int low, int high) {
        push(CONSTANT, low, -lowType, 0);
        push(CONSTANT, high, -highType, 0);
    }

    /**
     * The value of a local (two entries for a long or double). A reference
     * is known non-null when its key is cached or it is the receiver, and
     * known with its length when the cache knows the array's.
     */
    void pushLocal(int typeCode, int local) {
        if (typeCode == LONG || typeCode == SignatureCodec.DOUBLE) {
            push(LOCAL, local, -typeCode, 0);
            push(LOCAL, local + 1, typeCode == LONG ? -LONG_HIGH : -DOUBLE_HIGH, 0);
            return;
        }
        int t = -typeCode;
        // One test for the ints and the others, which the caches know nothing of.
        if (typeCode == REFERENCE) {
            // Only local 0 can be the receiver, and the frame knows whether it is one the method never
            // overwrites (Compiler.isReceiver without its call).
            if (local == 0 && frame.receiverKept) {
                // Never an array of a known length: the receiver's local is not stored in the method, and only
                // stores note lengths.
                t = 0;
            } else {
                t = caches.referenceType(local + 1);
            }
        }
        // The entry written here (the second most frequent push) rather than by push.
        int s = depth;
        kind[s] = LOCAL;
        value[s] = local;
        type[s] = t;
        origin[s] = local + 1;
        int d = s + 1;
        depth = d;
        if (d > liveTop) {
            liveTop = d;
        }
    }

    /** A value in a register, of a type (the small ints become int). */
    void pushRegister(int typeCode, int register) {
        // stackType in line (a call for every value computed), and the entry written here rather than by
        // push: the most frequent push, and push's fifth argument goes through the frame.
        // The entry's type itself (no copy of the argument, no negation at the store). One test for int
        // and long, which are not below the small ints.
        int t = -typeCode;
        if (typeCode <= SignatureCodec.SHORT && (SMALL_INTS >> typeCode & 1) != 0) {
            t = -INT;
        }
        int s = depth;
        kind[s] = REGISTER;
        value[s] = register;
        type[s] = t;
        origin[s] = 0;
        int d = s + 1;
        depth = d;
        if (d > liveTop) {
            liveTop = d;
        }
        busy &= ~(1 << register);
    }

    /** The result of a call: r0, or r0 and r1 for a long or double. */
    void pushResult(int typeCode) {
        if (typeCode == LONG || typeCode == SignatureCodec.DOUBLE) {
            pushRegister(typeCode, ArmEncoder.R0);
            pushRegister(typeCode == LONG ? LONG_HIGH : DOUBLE_HIGH, ArmEncoder.R1);
        } else if (typeCode != 0) {
            pushRegister(typeCode, ArmEncoder.R0);
        }
    }

    /** The type code a value of a type has on the stack. */
    static int stackType(int typeCode) {
        switch (typeCode) {
        case SignatureCodec.BOOLEAN:
        case SignatureCodec.CHAR:
        case SignatureCodec.BYTE:
        case SignatureCodec.SHORT:
            return INT;
        default:
            return typeCode;
        }
    }

    /** Pops a value of a type: two slots for long and double. */
    void popType(int typeCode) {
        depth -= CompiledFrame.wide(typeCode) ? 2 : 1;
    }

    /** Pops slots entries (the main translators lower depth themselves, a call fewer for each instruction). */
    void pop(int slots) {
        depth -= slots;
    }

    /** Copies all four facts of slot from into slot to. */
    void copy(int from, int to) {
        kind[to] = kind[from];
        value[to] = value[from];
        type[to] = type[from];
        origin[to] = origin[from];
    }

    void exchange(int a, int b) {
        int k = kind[a];
        int v = value[a];
        int t = type[a];
        int o = origin[a];
        copy(b, a);
        kind[b] = k;
        value[b] = v;
        type[b] = t;
        origin[b] = o;
    }

    // --- registers -------------------------------------------------------------

    /**
     * A scratch register for a slot (or a temporary): r0, r1, r2, r3, ip,
     * lr, starting at r(slot mod 4), that is not avoid, not a temporary of
     * this instruction and not held by a live entry. When all are taken the
     * lowest spillable entry goes to its home.
     */
    int allocate(int slot, int avoid) {
        int start = slot & 3;
        while (true) {
            // The registers taken, found in one walk over the live entries rather than one per register tried.
            int taken = heldMask() | busy | reserved;
            // The first choice, scratch(start), is r(start) (start is below 4): most allocations take it.
            if (start != avoid && (taken & 1 << start) == 0) {
                return start;
            }
            // The scratch order is the order of the register numbers, so the first free one from
            // scratch(start + 1) round to scratch(start - 1) is the lowest free bit above start, else the
            // lowest free bit: found by bits rather than a walk over the other five (avoid -1 is bit 31,
            // no scratch register's).
            int free = SCRATCH_MASK & ~(taken | 1 << avoid);
            int from = free & -(2 << start);
            if (from == 0) {
                from = free;
            }
            if (from != 0) {
                int bit = from & -from;
                if (bit < 0x10) {
                    // r0-r3: 1, 2, 4, 8.
                    if (bit < 4) {
                        return bit >> 1;
                    }
                    return 2 + (bit >> 3);
                }
                if (bit == 1 << ArmEncoder.IP) {
                    return ArmEncoder.IP;
                }
                return ArmEncoder.LR;
            }
            start = spillLowest(avoid) & 3;
        }
    }

    /**
     * The registers that entries below the live limit are held in, as bits
     * (the limit taken here without a call: this runs for most values
     * loaded, and the caller keeps fewer locals than its home registers).
     */
    private int heldMask() {
        // The last live slot, in the local the loop compares with (six locals, one for each home
        // register), and not by a choice inside an expression, which would send the values on the
        // expression's stack through their frame words.
        int last = liveTop;
        if (last < depth) {
            last = depth;
        }
        last--;
        int[] kinds = kind;
        int[] values = value;
        // The lengths read before the loop (all four arrays have one length, so this is 0): both arrays
        // are then known non-null in the loop, which checks only the bounds.
        int mask = kinds.length - values.length;
        // Two entries a round (about three are live): half the back edges, each with its thread-switch
        // test; the odd one after the loop.
        int s = 0;
        for (; s < last; s += 2) {
            if (kinds[s] == REGISTER) {
                mask |= 1 << values[s];
            }
            if (kinds[s + 1] == REGISTER) {
                mask |= 1 << values[s + 1];
            }
        }
        if (s == last && kinds[s] == REGISTER) {
            mask |= 1 << values[s];
        }
        return mask;
    }

    private boolean held(int register, int limit) {
        for (int s = 0; s < limit; s++) {
            if (kind[s] == REGISTER && value[s] == register) {
                return true;
            }
        }
        return false;
    }

    /** Spills the lowest entry below depth held in a scratch register other than avoid; returns its register. */
    private int spillLowest(int avoid) {
        for (int s = boundary ? 2 : 0; s < depth; s++) {
            int r = value[s];
            if (kind[s] == REGISTER && r != avoid && isScratch(r)) {
                spillToHome(s);
                return r;
            }
        }
        throw new Error("out of scratch registers");
    }

    /** A temporary register for the current instruction. */
    int temporary(int avoid) {
        int r = allocate(depth, avoid);
        busy |= 1 << r;
        return r;
    }

    /** The temporaries held now, to be restored once a sequence no longer needs the ones it took. */
    int busyMask() {
        return busy;
    }

    void restoreBusy(int mask) {
        busy = mask;
    }

    void releaseTemporary(int register) {
        busy &= ~(1 << register);
    }

    /** Whether a register is held by an entry below the live limit or a temporary. */
    boolean inUse(int register) {
        return ((busy | reserved) & 1 << register) != 0 || held(register, liveLimit());
    }

    /**
     * The register that holds a slot's value: its own register, its home
     * register, the register of the local it stands for, or else a scratch
     * register it is loaded into.
     */
    int entryRegister(int s) {
        // Most entries asked for are in a register already: that case first, and registerOf's other
        // cases in line too.
        int k = kind[s];
        int v = value[s];
        if (k == REGISTER) {
            return v;
        }
        // Then a local (half the calls), before a slot in its home: CompiledFrame.localRegister in line
        // (the table of homes and the count of those used), a call fewer, with no more locals than home
        // registers.
        CompiledFrame f = frame;
        if (k == LOCAL) {
            int r = f.homes[v];
            if (r >= 0) {
                if (r - (ArmEncoder.R4 - 1) > f.usedHomes) {
                    f.usedHomes = r - (ArmEncoder.R4 - 1);
                }
                return r;
            }
        } else if (k == HOME) {
            int r = f.slotRegister(v);
            if (r >= 0) {
                return r;
            }
        }
        return scratchFor(s);
    }

    /** The register a slot's value is in without any code, or -1. */
    int registerOf(int s) {
        switch (kind[s]) {
        case REGISTER:
            return value[s];
        case HOME:
            return frame.slotRegister(value[s]);
        case LOCAL:
            return frame.localRegister(value[s]);
        default:
            return -1;
        }
    }

    /** Loads a slot into a scratch register, which it then holds. */
    int scratchFor(int s) {
        int r = allocate(s, -1);
        materialize(s, r);
        kind[s] = REGISTER;
        value[s] = r;
        return r;
    }

    /** Emits the code that puts a slot's value into a register; the entry is unchanged. */
    void materialize(int s, int register) {
        int v = value[s];
        switch (kind[s]) {
        case LOCAL: {
            // CompiledFrame.localRegister in line, as in entryRegister.
            CompiledFrame f = frame;
            int home = f.homes[v];
            if (home >= 0) {
                if (home - (ArmEncoder.R4 - 1) > f.usedHomes) {
                    f.usedHomes = home - (ArmEncoder.R4 - 1);
                }
                ArmAssembler.move(register, home);
            } else {
                f.load(register, f.localOffset(v));
            }
            break;
        }
        case CONSTANT:
            ArmAssembler.loadConstant(register, v);
            break;
        case OBJECT:
            BackEnd.loadLiteral(register, v, BackEnd.LITERAL_OBJECT);
            break;
        case HOME: {
            int home = frame.slotRegister(v);
            if (home >= 0) {
                ArmAssembler.move(register, home);
            } else {
                frame.load(register, frame.slotOffset(v));
            }
            break;
        }
        case REGISTER:
            ArmAssembler.move(register, v);
            break;
        default:
            throw new Error();
        }
    }

    /**
     * The register a result for slot s is computed into: the home register
     * of the local the next instruction stores to (its lazy entries below
     * are loaded first, so that they keep the old value), else a scratch
     * register.
     */
    int resultRegister(int s) {
        int local = storeHint;
        if (local >= 0) {
            // CompiledFrame.localRegister in line, as in entryRegister.
            CompiledFrame f = frame;
            int home = f.homes[local];
            if (home >= 0) {
                if (home - (ArmEncoder.R4 - 1) > f.usedHomes) {
                    f.usedHomes = home - (ArmEncoder.R4 - 1);
                }
                // Most results are computed with nothing below them: no call then.
                if (depth > 0) {
                    saveLocal(local);
                }
                return home;
            }
        }
        int r = allocate(s, -1);
        busy |= 1 << r;
        return r;
    }

    /**
     * The register for the result of slot s made by one instruction that
     * reads its operands before it writes, so that the return of slot 0 by
     * the next instruction moves nothing: r0 (nothing lies below, and a
     * boundary wants slot 0 in r0 too); else resultRegister.
     */
    int singleResultRegister(int s) {
        if (storeHint <= -2 && s == 0 && (busy & 1 << ArmEncoder.R0) == 0) {
            busy |= 1 << ArmEncoder.R0;
            return ArmEncoder.R0;
        }
        return resultRegister(s);
    }

    /** Loads every entry below depth that still stands for a local, before the local changes. */
    void saveLocal(int local) {
        // Most stores find the stack empty: no loop then.
        int d = depth;
        if (d == 0) {
            return;
        }
        for (int s = 0; s < d; s++) {
            if (kind[s] == LOCAL && value[s] == local) {
                scratchFor(s);
            }
        }
    }

    /** Moves every entry held in a scratch register to its home, before a call that keeps only r4-r9. */
    void spillScratch() {
        // Many calls find the stack empty: no loop then.
        int d = depth;
        if (d == 0) {
            return;
        }
        for (int s = 0; s < d; s++) {
            if (kind[s] == REGISTER && isScratch(value[s])) {
                spillToHome(s);
            }
        }
    }

    /**
     * Before a thread-switch test: live references in scratch registers, and
     * anything in ip or lr, go to their homes, where the collector finds them
     * and the call leaves them. Returns the number of live slots.
     */
    int spillForThreadSwitch() {
        int live = liveLimit();
        for (int s = 0; s < live; s++) {
            if (kind[s] == REGISTER) {
                int r = value[s];
                if (isScratch(r) && (isReference(type[s]) || r == ArmEncoder.IP || r == ArmEncoder.LR)) {
                    spillToHome(s);
                }
            }
        }
        return live;
    }

    /** Moves a slot's value into its home. */
    void spillToHome(int s) {
        if (kind[s] == HOME && value[s] == s) {
            return;
        }
        int home = frame.slotRegister(s);
        if (home >= 0) {
            materialize(s, home);
        } else {
            int r = entryRegister(s);
            frame.store(r, frame.slotOffset(s));
        }
        kind[s] = HOME;
        value[s] = s;
    }

    // --- block boundaries ------------------------------------------------------

    /**
     * Brings the stack to the block-boundary convention from the code that
     * falls in: slots 2 and up in their homes, slots 0 and 1 in r0 and r1.
     * Popped operands still live that sit in r0 or r1 are saved first; on
     * an empty stack nothing moves into r0 or r1, so they stay where they
     * are (the compare of a branch reads them there).
     */
    void flush() {
        if (depth == 0) {
            boundary = true;
            return;
        }
        int n = depth;
        for (int s = liveLimit() - 1; s >= depth; s--) {
            if (kind[s] == REGISTER && (value[s] == ArmEncoder.R0 || value[s] == ArmEncoder.R1)) {
                n = s + 1;
                break;
            }
        }
        for (int s = n - 1; s >= 2; s--) {
            spillToHome(s);
        }
        // moveEntriesToRegisters of one or two entries without its call.
        if (n == 1) {
            moves.moveOne(ArmEncoder.R0, 0);
        } else if (!moves.moveTwo(ArmEncoder.R0, 0)) {
            moves.moveEntriesToRegisters(ArmEncoder.R0, 0, 2);
        }
        boundary = true;
    }

    /** The stack at a boundary nothing falls into: slots 0 and 1 in r0 and r1, the others in their homes. */
    void declare(int slots) {
        depth = slots;
        liveTop = slots;
        // Most boundaries hold no slot: no loop then.
        if (slots == 0) {
            return;
        }
        for (int s = 0; s < slots; s++) {
            kind[s] = s < 2 ? REGISTER : HOME;
            value[s] = s;
            origin[s] = 0;
        }
    }

    /**
     * Moves count consecutive entries from firstSlot into consecutive
     * registers from firstRegister (see {@link StackMoves}).
     */
    void moveEntriesToRegisters(int firstRegister, int firstSlot, int count) {
        // One or two entries (most moves) without the general move's call.
        if (count == 1) {
            moves.moveOne(firstRegister, firstSlot);
            return;
        }
        if (count == 2 && moves.moveTwo(firstRegister, firstSlot)) {
            return;
        }
        // No entries (a call without arguments) move nothing.
        if (count != 0) {
            moves.moveEntriesToRegisters(firstRegister, firstSlot, count);
        }
    }

    // --- calls -----------------------------------------------------------------

    /**
     * Gets a call ready whose argument words are the slots from depth up
     * (already popped): live scratch values below them go to their homes,
     * arguments 5 and beyond to the outgoing words, the first four into
     * r0-r3; then the reference map of the call, and the receiver's null
     * check when asked for.
     */
    void prepareCall(int argWords, boolean checkReceiver) {
        if (!checkReceiver) {
            int base = depth;
            placeArguments(argWords);
            frame.recordMap(base);
        } else if (prepareCallTestingReceiver(argWords)) {
            trapIfZero(ArmEncoder.R0);
        }
    }

    /**
     * prepareCall of a call with a receiver whose own sequence tests r0 for
     * null under the call's map: answers whether the receiver may be null,
     * and counts it as not null from here on.
     */
    boolean prepareCallTestingReceiver(int argWords) {
        int base = depth;
        placeArguments(argWords);
        frame.recordMap(base);
        return markNonNull(base);
    }

    /**
     * prepareCall of a virtual call whose in-line answer reads the receiver
     * where it already is: a receiver that stands for a local in its home
     * register stays there, tested for null there, the other arguments go
     * to r1-r3, and only the call's own path moves it to r0. Any other
     * receiver goes to r0 as prepareCall places it. Returns the receiver's
     * register.
     */
    int prepareCallReceiverInPlace(int argWords) {
        int base = depth;
        int home = kind[base] == LOCAL && argWords <= 4 ? frame.localRegister(value[base]) : -1;
        if (home < 0) {
            prepareCall(argWords, true);
            return ArmEncoder.R0;
        }
        int top = base + argWords;
        if (top > liveTop) {
            liveTop = top;
        }
        boundary = false;
        spillScratch();
        moveEntriesToRegisters(ArmEncoder.R1, base + 1, argWords - 1);
        frame.recordMap(base);
        if (markNonNull(base)) {
            trapIfZero(home);
        }
        return home;
    }

    /**
     * The part of prepareCall before the reference map: live scratch values
     * to their homes, the arguments into place. Code between this and
     * recordCallMap may use ip and lr only.
     */
    void placeArguments(int argWords) {
        int base = depth;
        // Without Math.max and Math.min, which are calls.
        int top = base + argWords;
        if (top > liveTop) {
            liveTop = top;
        }
        boundary = false;
        // Most calls find the stack below the arguments empty: no call then.
        if (base != 0) {
            spillScratch();
        }
        int count = argWords;
        if (count > 4) {
            moves.placeStackArguments(base, argWords);
            count = 4;
        }
        // moveEntriesToRegisters without its call, as in flush.
        if (count == 1) {
            moves.moveOne(ArmEncoder.R0, base);
        } else if (count != 0 && (count != 2 || !moves.moveTwo(ArmEncoder.R0, base))) {
            moves.moveEntriesToRegisters(ArmEncoder.R0, base, count);
        }
    }

    /** The reference map of a call whose arguments placeArguments placed, for the next instruction. */
    void recordCallMap() {
        frame.recordMap(depth);
    }

    /** After a call: the result registers are free to be taken by the result entries. */
    void afterCall() {
        caches.dropFieldKeys(-1);
    }

    // --- null checks -----------------------------------------------------------

    /**
     * The null check of the reference in slot s, whose value is in register:
     * none when it is known non-null (by its type or its cached key), else
     * a reference map, cmp and a conditional call of the trap.
     */
    void nullCheck(int s, int register) {
        // markNonNull in line (the map and the test come before the entry counts as non-null), each array
        // read once.
        int[] types = type;
        int o = origin[s];
        if (types[s] < 0) {
            if (o == 0 || !caches.hasNonNull(o)) {
                frame.recordMap(depth);
                trapIfZero(register);
            }
            types[s] = 0;
        }
        if (o != 0) {
            caches.addNonNull(o);
        }
    }

    private void trapIfZero(int register) {
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, register, 0);
        CompiledFrame.callEntry(ArmEncoder.EQ, RuntimeEntries.TRAP_NULL_POINTER);
    }

    /**
     * Whether the entry may be null (its type says nothing and its key is
     * not cached); it counts as non-null from now on, and so does its key.
     */
    private boolean markNonNull(int s) {
        // Each array and the origin read once.
        int[] types = type;
        int o = origin[s];
        boolean mayBeNull = false;
        if (types[s] < 0) {
            mayBeNull = o == 0 || !caches.hasNonNull(o);
            types[s] = 0;
        }
        if (o != 0) {
            caches.addNonNull(o);
        }
        return mayBeNull;
    }

    // --- caches ----------------------------------------------------------------

    void clearCaches() {
        caches.clear();
    }

    /**
     * Forgets what depended on a local about to change: its keys in both
     * caches, and the origin of entries that came from it.
     */
    void dropLocal(int local) {
        caches.dropLocal(local);
        // Most stores find the stack empty: no loop then, and the array and depth in locals otherwise.
        int d = depth;
        if (d != 0) {
            int key = local + 1;
            int[] origins = origin;
            for (int s = 0; s < d; s++) {
                if ((origins[s] & 0xFFFF) == key) {
                    origins[s] = 0;
                }
            }
        }
    }
}
