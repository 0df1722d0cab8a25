package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.code.CodeSink;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The frame of one compiled method: where every local and operand-stack
 * slot lives (a callee-saved register or a frame word), the entry and exit
 * code, and the reference maps recorded for the collector at every call and
 * trap.
 *
 * <pre>
 * high   caller's outgoing words: argument k (k >= 4) at fp + 4 (k - 4)
 *        fp - 4    return address           fp - 8   frame descriptor
 *        fp - 12   caller's fp              below    r(3+N) .. r4
 *        pushed argument registers          argument i (i < 4, no register) at sp + S + L + 4 (i - argRegs)
 *        local area L                       local i (no register) at sp + S + 4 (i - argWords - localRegs)
 * low    stack area S                       slot s (no register) at sp + S - 4 - 4 (s - stackRegs);
 *                                           outgoing argument k of a call at sp + 4 (k - 4)
 * </pre>
 *
 * Homes in registers, with sync 1 for a synchronized method (r4 holds its
 * monitor) and lockHome 1 when r4 holds only the monitor: argument i below
 * argRegs in r(4 + lockHome + i), then the other locals from
 * r(4 + lockHome + argRegs), then the stack slots. A synchronized instance
 * method that never stores local 0 keeps its receiver, which is its
 * monitor, in r4 as argument 0 (lockHome 0): one register for both. When the other
 * locals outnumber their registers, rankLocals may give the registers to the
 * busiest of them instead of the first: the others' frame words follow in
 * local order.
 *
 * Map bits: bit b below 6 is r(4 + b); bit 6 + j the word at sp + 4j, sp
 * being the stack pointer at the call; bit b lives in map word b / 31 at
 * position b mod 31.
 */
final class CompiledFrame {
    /** Method flag: the method calls others, so it checks the stack limit. */
    static final int NEEDS_STACK_CHECK = ObjectLayout.METHOD_CALLS;
    /** Frames up to this many bytes below the saved registers skip the stack check in leaf methods. */
    private static final int SMALL_FRAME = 100;
    private static final int FIRST_HOME = ArmEncoder.R4;
    /** What a synchronized method's exit adds to the code estimate: its slow way after the pop (epilogue). */
    static final int SYNC_EXIT_BYTES = 6 * 4;
    /** At most this many returns before a synchronized method's end carry a copy of the exit's in-line way (exitCopy). */
    static final int EXIT_COPIES = 2;
    /**
     * What those copies add to the code estimate of a synchronized method:
     * each the in-line test, the conditional pop and the branch to the slow
     * way (seven words) and the test's literal, less the branch it replaces.
     */
    static final int EXIT_COPY_BYTES = EXIT_COPIES * 7 * 4;

    private final Compiler compiler;

    int sync;
    /** 1 when r4 is a home of the monitor alone, 0 when it is none or also the receiver's. */
    int lockHome;
    /** Set before layOut: the method is an instance method that never stores local 0. */
    boolean receiverKept;
    int argWords;
    int maxLocals;
    int maxStack;
    int localRegs;
    int stackRegs;
    int argRegs;
    /** Callee-saved registers pushed: r4 .. r(3 + saved). */
    int saved;
    /** Bytes of the stack area S, the local area L and the pushed argument registers G. */
    int stackArea;
    int localArea;
    int pushedArgs;
    int savedBytes;
    int frameSize;
    /** Bytes the entry push stores. */
    int pushBytes;
    /** The one frame word is pushed as r0 with the registers. */
    boolean padWord;
    /**
     * Saving fewer registers: a frame without frame words whose homes of
     * locals and stack slots are not all used saves only up to the highest
     * home used. The entry push and the frame pointer's add are written
     * again at the exit (shrinkable is cleared when a sink flushed them);
     * fewest is what the arguments, the monitor and the exit need.
     */
    private boolean shrinkable;
    /**
     * The pad word is the only frame word, a stack slot's (the method has
     * no handlers, at most four stack slots and four argument words): when
     * the walk never gave that slot its word, the exit drops the word from
     * the entry push, and the frame saves fewer registers as above.
     */
    private boolean padDroppable;
    /** A stack slot's frame word was asked for (slotOffset). */
    private boolean slotWordUsed;
    private int fewest;
    /** How many home registers from r4 up were asked for (OperandStack.entryRegister counts them too). */
    int usedHomes;
    private int pushPosition;
    private int fpPosition;
    private int pushOthers;

    /** The entry polled for a switch: the exit needs no poll. */
    private boolean entrySwitch;
    /** The entry test is left to a later block boundary. */
    private boolean deferred;
    /** So is setting the frame pointer: nothing before that boundary calls or traps. */
    private boolean fpDeferred;
    /** The frame pointer was set (at fpPosition). */
    private boolean fpSet;
    /** Where returns popped the frame in place (shrink rewrites them with the entry push), and each pop's condition. */
    private int[] inPlaceExits = new int[8];
    private int[] inPlaceConditions = new int[8];
    private int inPlaceExitCount;
    /** The returns that carried a copy of the exit's in-line way so far. */
    private int exitCopies;
    /** The local label of a synchronized exit's slow way once a copy branched to it, else -1. */
    private int slowExit;
    /** How far sp still is above its final value while a map is recorded (the entry check of a large frame). */
    private int displacement;

    /**
     * The callee-saved register that holds the poll page's address for
     * the whole method (the highest of those available; the switch request
     * lies just below the page), or -1: the polls and tests then load the
     * address from the literal pool each time.
     */
    int requestRegister = -1;

    /** With ranked: per local above the arguments, its place among them (registers first). */
    private boolean ranked;
    private int[] position = new int[16];
    /**
     * Per local, the register of its home or -1 for a frame word (filled
     * by placeHomes): localRegister reads it rather than working out the
     * place on every access.
     */
    int[] homes = new int[16];

    private int[] mapWords = new int[4];
    /** The words of mapWords from this index on are 0 (word 0 counts as used): the loops stop there. */
    private int mapUsed = 1;
    /**
     * The map bits of the reference locals (and the lock's word) as the last
     * map found them: they change only where a local's kind does, so
     * recordMap takes them from here while localBitsKnown holds.
     */
    private int[] localWords = new int[4];
    /** How many words of localWords the last map used. */
    private int localUsed;
    /** Cleared by every change of localIsReference (and for each method). */
    boolean localBitsKnown;
    /** The last map, for repeating it after a fragment switch; count -1 before the first. */
    private int[] lastWords = new int[4];
    private int lastCount = -1;

    CompiledFrame(Compiler compiler) {
        this.compiler = compiler;
    }

    // --- layout --------------------------------------------------------------

    /**
     * Computes the homes and the frame of a method from its sizes, its
     * argument words (this included), its flags and its result type, with
     * the given number of callee-saved registers available (5 or 6).
     */
    void layOut(int stackSize, int localCount, int arguments, int flags, int returnType, int registers,
            boolean requestHome) {
        maxStack = stackSize;
        // Without Math.min and Math.max, which are calls.
        maxLocals = localCount > arguments ? localCount : arguments;
        argWords = arguments;
        sync = (flags & ObjectLayout.ACC_SYNCHRONIZED) != 0 ? 1 : 0;
        int instance = (flags & ObjectLayout.ACC_STATIC) == 0 ? 1 : 0;
        lockHome = sync != 0 && !(instance != 0 && receiverKept) ? 1 : 0;
        int otherLocals = maxLocals - arguments;
        int homes = requestHome ? registers - 1 : registers;
        requestRegister = requestHome ? FIRST_HOME + homes : -1;
        int free = homes - lockHome - instance;
        localRegs = otherLocals < free ? otherLocals : free;
        int left = homes - lockHome - localRegs;
        int inRegisters = arguments < 4 ? arguments : 4;
        int firstArguments = inRegisters < left ? inRegisters : left;
        free = left - firstArguments;
        stackRegs = stackSize < free ? stackSize : free;
        free = left - stackRegs;
        argRegs = arguments < free ? arguments : free;

        int beyondFour = stackSize > 4 ? (stackSize - 4) * 4 : 0;
        int beyondRegisters = (stackSize - stackRegs) * 4;
        stackArea = beyondFour > beyondRegisters ? beyondFour : beyondRegisters;
        localArea = (otherLocals - localRegs) * 4;
        pushedArgs = inRegisters > argRegs ? (inRegisters - argRegs) * 4 : 0;
        // At least one argument register is left (left is above localRegs' share), so a shared r4 is the receiver's.
        fewest = lockHome + argRegs;
        if (sync != 0 && returnType != 0) {
            int result = wide(returnType) ? 3 : 2;
            if (fewest < result) {
                fewest = result;
            }
        }
        if ((flags & NEEDS_STACK_CHECK) != 0 && returnType == SignatureCodec.REFERENCE) {
            if (fewest < 1) {
                fewest = 1;
            }
        }
        if (requestHome) {
            fewest = registers;
        }
        int homesUsed = lockHome + argRegs + localRegs + stackRegs;
        saved = homesUsed > fewest ? homesUsed : fewest;
        shrinkable = stackArea + localArea + pushedArgs == 0 && arguments <= 4;
        if (stackArea + localArea + pushedArgs != 0) {
            saved = registers;
        }
        usedHomes = 0;
        ranked = false;
        savedBytes = saved * 4 + 12;
        frameSize = savedBytes + pushedArgs + stackArea + localArea;
        padWord = stackArea + localArea == 4 && pushedArgs == 0;
        padDroppable = padWord && localArea == 0 && stackSize <= 4 && arguments <= 4;
        slotWordUsed = false;
        pushBytes = savedBytes + pushedArgs + (padWord ? 4 : 0);
        displacement = 0;
        inPlaceExitCount = 0;
        exitCopies = 0;
        slowExit = -1;
        lastCount = -1;
        int words = (6 + frameSize / 4 + Math.max(arguments - 4, 0)) / 31 + 2;
        if (mapWords.length < words) {
            mapWords = new int[words];
            lastWords = new int[words];
            localWords = new int[words];
        }
        localBitsKnown = false;
    }

    /**
     * Fills the table of the locals' homes from the layout as layOut,
     * takeRequestHome and rankLocals left it: the compiler calls it once a
     * method, after those and before the first localRegister.
     */
    void placeHomes() {
        int locals = maxLocals;
        if (homes.length < locals) {
            homes = new int[locals];
        }
        int[] to = homes;
        int arguments = argWords;
        int register = FIRST_HOME + lockHome;
        int inRegisters = argRegs;
        int local = 0;
        for (; local < inRegisters; local++) {
            to[local] = register++;
        }
        for (; local < arguments; local++) {
            to[local] = -1;
        }
        int registers = localRegs;
        if (ranked) {
            int[] places = position;
            for (; local < locals; local++) {
                int n = places[local - arguments];
                to[local] = n < registers ? register + n : -1;
            }
            return;
        }
        for (int end = arguments + registers; local < end; local++) {
            to[local] = register++;
        }
        for (; local < locals; local++) {
            to[local] = -1;
        }
    }

    /**
     * After layOut: when more locals than registers are left for them, the
     * localRegs with the largest weights (weights[local], the earlier local
     * on a tie) get the registers; the rest keep their order in the frame
     * words. A null weights keeps the order of the locals.
     */
    void rankLocals(int[] weights) {
        int others = maxLocals - argWords;
        if (weights == null || others <= localRegs || localRegs == 0) {
            return;
        }
        if (position.length < others) {
            position = new int[others];
        }
        for (int n = 0; n < others; n++) {
            position[n] = -1;
        }
        for (int k = 0; k < localRegs; k++) {
            int best = -1;
            for (int n = 0; n < others; n++) {
                if (position[n] < 0 && (best < 0 || weights[argWords + n] > weights[argWords + best])) {
                    best = n;
                }
            }
            position[best] = k;
        }
        int next = localRegs;
        for (int n = 0; n < others; n++) {
            if (position[n] < 0) {
                position[n] = next++;
            }
        }
        ranked = true;
    }

    /**
     * After layOut without the request home: whether giving the highest
     * home register to the switch request's address pays, the back edges
     * (backEdges, weighed as LocalWeights weighs an access) against twice
     * what loses the register: nothing when one is free, else the local it
     * held (weights, by local), or for a stack slot's home the calls in
     * loops (callsInLoops), where such homes keep values. Leaves the
     * frame laid out as chosen; the caller ranks the locals after.
     */
    boolean takeRequestHome(int[] weights, int backEdges, int callsInLoops, int flags, int returnType,
            int registers) {
        int args = argRegs;
        int locals = localRegs;
        int slots = stackRegs;
        int free = registers - (lockHome + argRegs + localRegs + stackRegs);
        layOut(maxStack, maxLocals, argWords, flags, returnType, registers, true);
        int cost = 0;
        if (free <= 0) {
            if (argRegs < args) {
                cost = weights[argRegs];
            } else if (localRegs < locals) {
                cost = weightRanked(weights, locals);
            } else if (stackRegs < slots) {
                cost = callsInLoops;
            }
        }
        // Twice the cost: the weights take every loop of a depth as busy as the others, and a
        // local that loses its register is often in the one busy loop among a few idle ones.
        if (backEdges > 2 * cost) {
            return true;
        }
        layOut(maxStack, maxLocals, argWords, flags, returnType, registers, false);
        return false;
    }

    /** The weight of the local ranked k-th (from 1) above the arguments, by weight, the earlier first on a tie. */
    private int weightRanked(int[] weights, int k) {
        int others = maxLocals - argWords;
        int lastWeight = Integer.MAX_VALUE;
        int lastIndex = -1;
        for (int taken = 0; taken < k; taken++) {
            int best = -1;
            for (int n = 0; n < others; n++) {
                int w = weights[argWords + n];
                boolean after = w < lastWeight || w == lastWeight && n > lastIndex;
                if (after && (best < 0 || w > weights[argWords + best])) {
                    best = n;
                }
            }
            if (best < 0) {
                return 0;
            }
            lastWeight = weights[argWords + best];
            lastIndex = best;
        }
        return lastWeight;
    }

    static boolean wide(int type) {
        return type == SignatureCodec.LONG || type == SignatureCodec.DOUBLE;
    }

    /** The register of a local's home, or -1 for a frame word. */
    int localRegister(int local) {
        // From the table placeHomes filled (this runs for most local accesses), and used() in line: without
        // a call it needs no frame.
        int register = homes[local];
        if (register >= 0) {
            int count = register - (FIRST_HOME - 1);
            if (count > usedHomes) {
                usedHomes = count;
            }
        }
        return register;
    }

    /** Notes that a home register is used (asked for), so that the entry must save it. */
    private int used(int register) {
        int count = register - FIRST_HOME + 1;
        if (count > usedHomes) {
            usedHomes = count;
        }
        return register;
    }

    /** The sp offset of a local whose home is a frame word. */
    int localOffset(int local) {
        if (local < argWords) {
            if (local < 4) {
                return stackArea + localArea + 4 * (local - argRegs);
            }
            return frameSize + 4 * (local - 4);
        }
        int n = ranked ? position[local - argWords] : local - argWords;
        return stackArea + 4 * (n - localRegs);
    }

    /** The register of an operand-stack slot's home, or -1 for a frame word. */
    int slotRegister(int slot) {
        if (slot >= stackRegs) {
            return -1;
        }
        // used() in line, as in localRegister.
        int register = FIRST_HOME + lockHome + argRegs + localRegs + slot;
        int count = register - FIRST_HOME + 1;
        if (count > usedHomes) {
            usedHomes = count;
        }
        return register;
    }

    /** The sp offset of a slot whose home is a frame word. */
    int slotOffset(int slot) {
        slotWordUsed = true;
        return stackArea - 4 - 4 * (slot - stackRegs);
    }

    /** The sp offset of outgoing argument k (k at least 4). */
    static int outgoingOffset(int k) {
        return 4 * (k - 4);
    }

    // --- frame words ---------------------------------------------------------

    /** ldr rd, [sp, #offset]; a far offset goes through rd itself as the base. */
    void load(int rd, int offset) {
        if (offset <= 4095) {
            ArmAssembler.transfer(ArmEncoder.LDR, rd, ArmEncoder.SP, offset);
        } else {
            ArmAssembler.addImmediate(rd, ArmEncoder.SP, offset & ~4095);
            ArmAssembler.transfer(ArmEncoder.LDR, rd, rd, offset & 4095);
        }
    }

    /** str rs, [sp, #offset]; a far offset goes through a temporary base. */
    void store(int rs, int offset) {
        if (offset <= 4095) {
            ArmAssembler.transfer(ArmEncoder.STR, rs, ArmEncoder.SP, offset);
        } else {
            int base = compiler.temporaryRegister(rs);
            ArmAssembler.addImmediate(base, ArmEncoder.SP, offset & ~4095);
            ArmAssembler.transfer(ArmEncoder.STR, rs, base, offset & 4095);
            compiler.stack.releaseTemporary(base);
        }
    }

    // --- entry ---------------------------------------------------------------

    /**
     * Emits the entry code: the push of the saved registers with the frame
     * descriptor, the arguments moved to their homes, the frame pointer, the
     * frame and stack-limit check and, for a synchronized method, the
     * monitor entry. descriptorBits: 1 handlers, 2 synchronized. With
     * switchAtEntry (a method whose calls make it a preemption point) a frame
     * of up to SMALL_FRAME bytes polls for a switch after the test of the
     * stack limit, and its exit then has no poll. With mayDefer such a test
     * of a small frame is left to entryCheck (EntryCheckPoint); with
     * trapFree as well (nothing before the test can trap) and no frame
     * words, so is the frame pointer, which only a walk of the stack reads:
     * the paths that return before the test then run as a leaf's. A method
     * that calls nothing and in which nothing traps (trapFree without
     * mayDefer) never sets it.
     */
    void prologue(int flags, int descriptorBits, int cls, boolean switchAtEntry, boolean mayDefer,
            boolean trapFree) {
        entrySwitch = switchAtEntry && sync == 0;
        int list = 0;
        for (int i = argRegs; i < Math.min(argWords, 4); i++) {
            list |= 1 << i;
        }
        if (padWord) {
            list |= 1 << ArmEncoder.R0;
        }
        for (int r = 0; r < saved; r++) {
            list |= 1 << (FIRST_HOME + r);
        }
        list |= 1 << ArmEncoder.FP | 1 << ArmEncoder.LR;
        if ((descriptorBits & 1) != 0) {
            BackEnd.loadLiteral(ArmEncoder.IP, descriptorBits, BackEnd.LITERAL_DESCRIPTOR);
            list |= 1 << ArmEncoder.IP;
        } else if (descriptorBits != 0) {
            ArmAssembler.loadConstant(ArmEncoder.IP, descriptorBits);
            list |= 1 << ArmEncoder.IP;
        } else {
            list |= 1 << ArmEncoder.SP;
        }
        pushPosition = BackEnd.position();
        pushOthers = list & ~(0x3F << FIRST_HOME);
        if ((descriptorBits & 1) != 0) {
            // A handler's code is laid out for the frame as pushed here.
            padDroppable = false;
        }
        ArmAssembler.transferMultiple(ArmEncoder.STMDB_WRITEBACK, ArmEncoder.SP, list);
        for (int i = 0; i < argRegs; i++) {
            if (i < 4) {
                ArmAssembler.move(FIRST_HOME + lockHome + i, i);
            } else {
                load(FIRST_HOME + lockHome + i, pushBytes + 4 * (i - 4));
            }
        }
        if (lockHome != 0) {
            if ((flags & ObjectLayout.ACC_STATIC) != 0) {
                BackEnd.loadLiteral(ArmEncoder.R4, cls, BackEnd.LITERAL_OBJECT);
            } else {
                ArmAssembler.move(ArmEncoder.R4, ArmEncoder.R0);
            }
        }
        int lower = padWord ? 0 : stackArea + localArea;
        boolean calls = (flags & NEEDS_STACK_CHECK) != 0;
        fpDeferred = trapFree && lower == 0 && sync == 0 && (mayDefer ? entrySwitch && calls : !calls);
        fpSet = false;
        if (!fpDeferred) {
            setFramePointer();
        }
        if (requestRegister >= 0) {
            used(requestRegister);
            BackEnd.loadLiteral(requestRegister, RuntimeEntries.address(RuntimeEntries.POLL_PAGE),
                    BackEnd.LITERAL_STATIC);
        }
        deferred = false;
        if (lower <= SMALL_FRAME) {
            if (lower != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, ArmEncoder.SP, ArmEncoder.SP, lower);
            }
            if ((flags & NEEDS_STACK_CHECK) == 0) {
                entrySwitch = false;
            } else if (mayDefer && sync == 0) {
                deferred = true;
            } else {
                entryCheck(0);
            }
        } else {
            entrySwitch = false;
            ArmAssembler.addImmediate(ArmEncoder.R0, ArmEncoder.SP, -lower);
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.SL, ArmEncoder.R0);
            displacement = lower;
            recordMap(0);
            displacement = 0;
            callEntry(ArmEncoder.HI, RuntimeEntries.CHECK_FRAME_STACK_LIMIT);
            ArmAssembler.move(ArmEncoder.SP, ArmEncoder.R0);
        }
        if (sync != 0) {
            recordMap(0);
            compiler.monitors.emit(true, ArmEncoder.R4);
        }
    }

    /**
     * The entry test of a small frame, at the entry or where the walk is at
     * a block boundary with live slots in their homes: the stack limit, then
     * the poll when the method is a preemption point.
     *
     * <pre>
     *        cmp sl, sp; (map) ldrhi RuntimeSupport.checkStackLimit
     *        (map) ldr lr, [rq]
     * </pre>
     */
    void entryCheck(int live) {
        if (fpDeferred) {
            setFramePointer();
        }
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.SL, ArmEncoder.SP);
        recordMap(live);
        callEntry(ArmEncoder.HI, RuntimeEntries.CHECK_STACK_LIMIT);
        if (entrySwitch) {
            // The poll after the stack test: a switch runs on a frame within the limit only.
            recordMap(live);
            poll();
        }
    }

    /** add fp, sp, #push bytes, where shrink finds it. */
    private void setFramePointer() {
        fpSet = true;
        fpPosition = BackEnd.position();
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, ArmEncoder.FP, ArmEncoder.SP, pushBytes);
    }

    /** Whether the last prologue left its entry test to entryCheck at a later boundary. */
    boolean entryCheckDeferred() {
        return deferred;
    }

    /**
     * bl<condition> to a runtime entry; a conditional call of an entry that
     * is rarely taken is its load form instead (see EntryLoads), which does
     * the same through the runtime's fault handler.
     */
    static void callEntry(int condition, int entry) {
        if (condition != ArmEncoder.AL && EntryLoads.register(entry) >= 0) {
            BackEnd.emitInstruction(EntryLoads.word(condition, entry));
            return;
        }
        BackEnd.branch(condition, true, RuntimeEntries.address(entry), true);
    }

    // --- exit ----------------------------------------------------------------

    /**
     * Emits the common exit: the monitor exit of a synchronized method, or
     * the poll of a method with the stack-check flag whose entry did not
     * poll, then the
     * pop that returns. The result is in r0 (r0:r1). A synchronized
     * method's in-line exit leaves r0 and r1 alone and returns by a
     * conditional pop; its slow way follows, keeps the result in r5 (r5:r6)
     * across the runtime's exit and pops the frame itself. The frame is
     * whole while the runtime's exit runs (it may throw):
     *
     * <pre>
     *        (in-line exit test); popeq {..., pc}
     * slow:  mov r5, r0; (map) bl RuntimeSupport.monitorExitR4; mov r0, r5; pop {..., pc}
     * </pre>
     *
     * A frame whose pop needs an add before it (more than one word below
     * the saved registers) branches to its slow way and comes back instead:
     * "bne slow; back: add sp, sp, #n; pop {..., pc}; slow: ...; b back".
     */
    void epilogue(int flags, int returnType) {
        shrink();
        boolean reference = returnType == SignatureCodec.REFERENCE;
        int below = frameSize - savedBytes;
        int list = popList();
        if (sync != 0) {
            if (compiler.monitors.emitTest(false, ArmEncoder.R4)) {
                int slow = slowExit >= 0 ? slowExit : compiler.newLocalLabel();
                if (below <= 4) {
                    pop(ArmEncoder.EQ, list);
                    compiler.bindLocal(slow);
                    exitCall(returnType);
                    pop(ArmEncoder.AL, list);
                    return;
                }
                int back = compiler.newLocalLabel();
                compiler.branchToLocal(ArmEncoder.NE, slow);
                compiler.bindLocal(back);
                ArmAssembler.addImmediate(ArmEncoder.SP, ArmEncoder.SP, below);
                pop(ArmEncoder.AL, list);
                compiler.bindLocal(slow);
                exitCall(returnType);
                compiler.branchToLocal(ArmEncoder.AL, back);
                return;
            }
            exitCall(returnType);
        } else if ((flags & NEEDS_STACK_CHECK) != 0 && !entrySwitch) {
            boolean park = reference && saved >= 1;
            if (park) {
                ArmAssembler.move(ArmEncoder.R4, ArmEncoder.R0);
            }
            recordExitMap(park ? ArmEncoder.R4 : 0);
            poll();
            if (park) {
                ArmAssembler.move(ArmEncoder.R0, ArmEncoder.R4);
            }
        }
        if (below > 4) {
            ArmAssembler.addImmediate(ArmEncoder.SP, ArmEncoder.SP, below);
        }
        pop(ArmEncoder.AL, list);
    }

    /**
     * A return before the end of a synchronized method, its result in r0
     * (r0:r1): a copy of the exit's in-line way in place of the branch to
     * the exit, the monitor test and a conditional pop, then a branch to
     * the exit's slow way for the monitors the test leaves to the runtime.
     * The copy neither calls nor traps, so it needs no map and no handler
     * sees it; the slow way is the exit's own, under the exit's map and
     * outside every handler range. False, with nothing emitted, for any
     * other method, a frame whose pop needs more than one instruction, an
     * exit without the in-line test, and past the method's EXIT_COPIES.
     */
    boolean exitCopy() {
        if (!exitCopyLeft()) {
            return false;
        }
        compiler.monitors.emitTest(false, ArmEncoder.R4);
        exitCopies++;
        if (slowExit < 0) {
            slowExit = compiler.newLocalLabel();
        }
        notePop(ArmEncoder.EQ);
        compiler.branchToLocal(ArmEncoder.AL, slowExit);
        return true;
    }

    /** Whether a return here would leave by a copy of the exit (exitCopy). */
    boolean exitCopyLeft() {
        return sync != 0 && exitCopies < EXIT_COPIES && frameSize - savedBytes <= 4 && compiler.monitors.inLine();
    }

    /** The pop that returns, under condition. */
    private static void pop(int condition, int list) {
        if (condition == ArmEncoder.AL) {
            ArmAssembler.transferMultiple(ArmEncoder.LDMIA_WRITEBACK, ArmEncoder.SP, list);
            return;
        }
        int word = ArmEncoder.loadStoreMultiple(ArmEncoder.LDMIA_WRITEBACK, ArmEncoder.SP, ArmOperand.registerList(list));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | condition << 28);
    }

    /** The runtime's exit of the monitor in r4, the result kept in r5 (r5:r6) across it. */
    private void exitCall(int returnType) {
        boolean wide = wide(returnType);
        if (returnType != 0) {
            ArmAssembler.move(ArmEncoder.R5, ArmEncoder.R0);
            if (wide) {
                ArmAssembler.move(ArmEncoder.R6, ArmEncoder.R1);
            }
        }
        recordExitMap(returnType == SignatureCodec.REFERENCE ? ArmEncoder.R5 : 0);
        callEntry(ArmEncoder.AL, RuntimeEntries.MONITOR_EXIT_R4);
        if (returnType != 0) {
            ArmAssembler.move(ArmEncoder.R0, ArmEncoder.R5);
            if (wide) {
                ArmAssembler.move(ArmEncoder.R1, ArmEncoder.R6);
            }
        }
    }

    /**
     * Whether a return in the middle of the method may pop the frame where
     * it is instead of branching to the common exit: the exit has no monitor
     * to leave and no switch test (the entry tested it, or the method calls
     * nothing), and at most one word lies below the saved registers (the
     * pop takes it into r3, as the exit's does).
     */
    boolean canReturnInPlace(int flags) {
        return sync == 0 && (entrySwitch || (flags & NEEDS_STACK_CHECK) == 0) && frameSize - savedBytes <= 4;
    }

    /** The exit's pop, here; the result is in r0 (r0:r1). */
    void returnInPlace() {
        notePop(ArmEncoder.AL);
    }

    /** The exit's pop under condition, noted for shrink. */
    private void notePop(int condition) {
        if (inPlaceExitCount == inPlaceExits.length) {
            int[] more = new int[2 * inPlaceExits.length];
            System.arraycopy(inPlaceExits, 0, more, 0, inPlaceExitCount);
            inPlaceExits = more;
            more = new int[inPlaceExits.length];
            System.arraycopy(inPlaceConditions, 0, more, 0, inPlaceExitCount);
            inPlaceConditions = more;
        }
        inPlaceExits[inPlaceExitCount] = BackEnd.position();
        inPlaceConditions[inPlaceExitCount++] = condition;
        pop(condition, popList());
    }

    /**
     * The registers the exit's pop loads; with one word below the saved
     * registers (the pad word, or one pushed argument register) r3 takes it.
     */
    private int popList() {
        return frameSize - savedBytes == 4 ? exitList() | 1 << ArmEncoder.R3 : exitList();
    }

    /** The registers the exit's pop loads: the saved ones, fp, the descriptor word into ip, and pc. */
    private int exitList() {
        int list = 1 << ArmEncoder.FP | 1 << ArmEncoder.IP | 1 << ArmEncoder.PC;
        for (int r = 0; r < saved; r++) {
            list |= 1 << (FIRST_HOME + r);
        }
        return list;
    }

    /**
     * Before the exit: when the homes used end below the registers saved,
     * the entry push, "add fp, sp, #push bytes" and the pops of the returns
     * in place are rewritten to save and restore r4 .. r(3 + used) only.
     * Nothing below the saved registers depends on their number in such a
     * frame, and every map names registers only. A pad word that no slot
     * used leaves the push first (padDroppable): nothing read or mapped it,
     * so without it the frame is one without frame words, whose saved
     * registers the stack walks count from its size as before.
     */
    private void shrink() {
        boolean dropPad = padDroppable && !slotWordUsed;
        if (dropPad) {
            padWord = false;
            stackArea = 0;
            pushOthers &= ~(1 << ArmEncoder.R0);
            frameSize = savedBytes;
            pushBytes = savedBytes;
            shrinkable = true;
        }
        int keep = Math.max(usedHomes, fewest);
        if (!shrinkable || keep >= saved && !dropPad) {
            return;
        }
        saved = Math.min(saved, keep);
        savedBytes = saved * 4 + 12;
        frameSize = savedBytes;
        pushBytes = savedBytes;
        int list = pushOthers;
        for (int r = 0; r < saved; r++) {
            list |= 1 << (FIRST_HOME + r);
        }
        CodeSink sink = compiler.sink;
        sink.writeWord(pushPosition,
                ArmEncoder.loadStoreMultiple(ArmEncoder.STMDB_WRITEBACK, ArmEncoder.SP, ArmOperand.registerList(list)));
        if (fpSet) {
            sink.writeWord(fpPosition, ArmEncoder.dataProcessing(ArmEncoder.AL, ArmEncoder.ADD,
                    ArmEncoder.FP, ArmEncoder.SP, ArmOperand.immediate(pushBytes)));
        }
        int pop = ArmEncoder.loadStoreMultiple(ArmEncoder.LDMIA_WRITEBACK, ArmEncoder.SP,
                ArmOperand.registerList(exitList())) & 0x0FFFFFFF;
        for (int i = 0; i < inPlaceExitCount; i++) {
            sink.writeWord(inPlaceExits[i], pop | inPlaceConditions[i] << 28);
        }
    }

    /** A sink wrote out the code below flush: an entry push there stays as it is. */
    void codeFlushed(int flush) {
        if ((pushPosition ^ 0x80000000) < (flush ^ 0x80000000)) {
            shrinkable = false;
            padDroppable = false;
        }
    }

    /**
     * Loads the switch request into lr, from below the poll page: through
     * the request register, else the page's address from the literal pool
     * first. (Never ldr lr, [lr]: only a poll is that word.)
     */
    void loadSwitchRequest() {
        loadFromPollPage(-RuntimeLayout.SWITCH_REQUEST_BEFORE_POLL_PAGE);
    }

    /**
     * The poll of a preemption point: ldr lr, [rq] through the request
     * register, else ldr lr, =page; ldr lr, [lr]. While a switch is
     * requested the page is unreadable, and the fault enters the preemption
     * entry as a call with its return address after the poll would: the
     * caller records the map first, keeps no reference in a scratch
     * register, and keeps nothing in the flags across it.
     */
    void poll() {
        loadFromPollPage(0);
    }

    /** ldr lr, [page + offset], the page's address in the request register or loaded into lr first. */
    private void loadFromPollPage(int offset) {
        int base = requestRegister;
        if (base < 0) {
            BackEnd.loadLiteral(ArmEncoder.LR, RuntimeEntries.address(RuntimeEntries.POLL_PAGE),
                    BackEnd.LITERAL_STATIC);
            base = ArmEncoder.LR;
        }
        ArmAssembler.transfer(ArmEncoder.LDR, ArmEncoder.LR, base, offset);
    }

    // --- reference maps ------------------------------------------------------

    /**
     * Records the reference map of the call or trap that follows: every
     * local known to hold a reference, the monitor register, and the
     * operand-stack slots below live whose reference value is in a home or
     * a callee-saved register. The key is the address after the next
     * instruction.
     */
    void recordMap(int live) {
        OperandStack stack = compiler.stack;
        int[] words = mapWords;
        if (localBitsKnown && displacement == 0) {
            int[] known = localWords;
            int used = localUsed;
            int end = mapUsed;
            // Most maps have one word, and the last one did too: then no loops.
            if (used == 1 && end == 1) {
                words[0] = known[0];
            } else {
                for (int i = 0; i < used; i++) {
                    words[i] = known[i];
                }
                for (int i = used; i < end; i++) {
                    words[i] = 0;
                }
            }
            mapUsed = used;
        } else {
            mapLocals();
            if (displacement == 0) {
                int[] known = localWords;
                int used = mapUsed;
                // The one word of most maps without the loop.
                if (used == 1) {
                    known[0] = words[0];
                } else {
                    for (int i = 0; i < used; i++) {
                        known[i] = words[i];
                    }
                }
                localUsed = used;
                localBitsKnown = true;
            }
        }
        // The stack's arrays in locals; isReference in line (a type of -REFERENCE or 0 and more).
        int[] types = stack.type;
        int[] kinds = stack.kind;
        for (int s = 0; s < live; s++) {
            int type = types[s];
            if (type < 0 && type != -OperandStack.REFERENCE) {
                continue;
            }
            int kind = kinds[s];
            if (kind == OperandStack.HOME) {
                int r = slotRegister(s);
                setBit(r >= 0 ? r - FIRST_HOME : 6 + (slotOffset(s) - displacement) / 4);
            } else if (kind == OperandStack.REGISTER) {
                int r = stack.value[s];
                if (r >= FIRST_HOME && r <= ArmEncoder.R9) {
                    // r4 to r9 are bits 0 to 5 of word 0: setBit without its call.
                    words[0] |= 1 << (r - FIRST_HOME);
                }
            }
        }
        addMap(BackEnd.position() + 4);
    }

    /**
     * Clears the map and sets the bits of the reference locals and the
     * lock's word (a method of its own, so that its loop's locals get
     * registers). A local in a home register is a bit of word 0 (r4 to r9
     * are bits 0 to 5), gathered in a local; only those in frame words go
     * through setBit. As through localRegister, each home asked for counts
     * as used.
     */
    private void mapLocals() {
        {
            // clearMap in line: most maps have one word, so the loop from word 1 mostly does nothing.
            int[] words = mapWords;
            int used = mapUsed;
            words[0] = 0;
            for (int i = 1; i < used; i++) {
                words[i] = 0;
            }
            mapUsed = 1;
        }
        byte[] references = compiler.localIsReference;
        // The flags at and past the compiler's limit are 0.
        int end = compiler.referenceLimit < maxLocals ? compiler.referenceLimit : maxLocals;
        int[] places = homes;
        // The lock's bit 0 first: sync is 1 in a synchronized method, else 0.
        int inRegisters = sync;
        for (int i = 0; i < end; i++) {
            if (references[i] != 0) {
                int r = places[i];
                if (r >= 0) {
                    if (r - (FIRST_HOME - 1) > usedHomes) {
                        usedHomes = r - (FIRST_HOME - 1);
                    }
                    inRegisters |= 1 << (r - FIRST_HOME);
                } else {
                    setBit(6 + (localOffset(i) - displacement) / 4);
                }
            }
        }
        mapWords[0] |= inRegisters;
    }

    /** The map at the exit: only the register that holds a reference result (0 for none). */
    void recordExitMap(int register) {
        clearMap();
        if (register != 0) {
            setBit(register - FIRST_HOME);
        }
        addMap(BackEnd.position() + 4);
    }

    /** Records the most recent map of the method again, for code that continues at position. */
    void repeatLastMap(int position) {
        if (lastCount < 0) {
            return;
        }
        System.arraycopy(lastWords, 0, mapWords, 0, lastCount);
        for (int i = lastCount; i < mapUsed; i++) {
            mapWords[i] = 0;
        }
        mapUsed = lastCount;
        addMap(position + 4);
    }

    private void clearMap() {
        int[] words = mapWords;
        int used = mapUsed;
        for (int i = 0; i < used; i++) {
            words[i] = 0;
        }
        mapUsed = 1;
    }

    private void setBit(int bit) {
        // 31 bits a word; the few words are counted off rather than divided (a helper call).
        int word = 0;
        int inWord = bit;
        if (bit >= 0) {
            while (inWord >= 31) {
                inWord -= 31;
                word++;
            }
        } else {
            word = bit / 31;
            inWord = bit % 31;
        }
        mapWords[word] |= 1 << inWord;
        if (word >= mapUsed) {
            mapUsed = word + 1;
        }
    }

    private void addMap(int key) {
        // No more locals than home registers: the key and the first word keep registers.
        int[] from = mapWords;
        int count = mapUsed;
        while (count > 1 && from[count - 1] == 0) {
            count--;
        }
        int first = from[0];
        if (count == 1 && first < 1024) {
            compiler.sink.addShortSafepoint(key, first);
        } else {
            compiler.sink.addSafepoint(key, from, count);
        }
        // A word or two: copied here, not by System.arraycopy (whose class needs an initialisation test);
        // the one word of most maps without the loop.
        int[] to = lastWords;
        if (count == 1) {
            to[0] = first;
        } else {
            for (int i = 0; i < count; i++) {
                to[i] = from[i];
            }
        }
        lastCount = count;
    }
}
