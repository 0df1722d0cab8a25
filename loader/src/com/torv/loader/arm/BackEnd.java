package com.torv.loader.arm;

import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;

/**
 * The code container of the compiler: it owns the code position in the
 * current code sink, the literal pool (kept by {@link LiteralPool}), branch
 * chains, far-call veneers and code fragments. Instructions are encoded by
 * {@link ArmEncoder} and arrive here as words, through {@link ArmAssembler}.
 * One method is compiled at a time, so all state is static.
 *
 * Code fields and labels (a method record's code word, a label of the
 * compiler) name a branch target that may not exist yet:
 *
 * <pre>
 * | value | meaning                                                  |
 * |-------|----------------------------------------------------------|
 * | 0     | nothing waits and the target is not known                |
 * | odd   | address + 1 of the latest branch word waiting for it     |
 * | even  | the target's code address                                |
 * </pre>
 *
 * A waiting branch word keeps its condition and link bits and holds in its
 * offset field the signed word distance to the previous waiting word, 0 at
 * the end of the chain; binding rewrites every word of the chain into a
 * branch to the target. So a call of a method not compiled yet costs no
 * table entry.
 *
 * Far-call table, for targets beyond the +-32 MB of a branch: one triple per
 * target; after a reset it holds the Error and NoClassDefFoundError traps.
 *
 * <pre>
 * | int | content                                                                 |
 * |-----|-------------------------------------------------------------------------|
 * | 0   | target address; bit 0 set when the target is code of this sink          |
 * |     | (relocated with it), clear for an absolute one (image code, a runtime   |
 * |     | entry)                                                                  |
 * | 1   | chain of branches waiting for a veneer (0 or odd), or the veneer (even) |
 * | 2   | sink label of waiting branches handed to the sink at a block flush, or 0 |
 * </pre>
 *
 * A veneer is the word pair <code>ldr pc, [pc, #-4]</code> and the target
 * address. The veneers of a method's triples follow its epilogue; a later
 * method branches to an earlier veneer while it is in reach.
 *
 * Literal pool: see {@link LiteralPool}.
 *
 * Code fragments: a method's code starts in a code block of its own. When
 * the sink grants less than the estimate the block may overflow; the code
 * then continues in a new block, reached by a branch at the end of the old
 * one, behind which the pending literals are dumped.
 */
public final class BackEnd {
    // Literal kinds: how the sink records the pool word.
    public static final int LITERAL_VALUE = 0;
    public static final int LITERAL_OBJECT = 1;
    public static final int LITERAL_CODE = 2;
    public static final int LITERAL_STATIC = 3;
    /** The frame-descriptor word of the method; the handler-table writer patches it. */
    public static final int LITERAL_DESCRIPTOR = 4;

    private static final int BRANCH = 0x0a000000;
    private static final int BRANCH_LINK = 0x0b000000;
    /** ldr pc, [pc, #-4]: the first word of a veneer. */
    private static final int VENEER_LOAD = 0xe51ff004;
    private static final int MINIMUM_FRAGMENT = 128;
    /** A pending literal this far back is dumped before the next instruction group. */
    static final int POOL_REACH = 4000;

    private static BackEndClient compiler;
    private static CodeSink sink;
    /** The sink's code words are plain memory (CodeSink.accessesCodeInPlace): accessed here and by LiteralPool. */
    static boolean codeInPlace;

    /** Read by ArmAssembler's in-line word writes beside plainLimit. */
    static int codePosition;
    private static int codeLimit;
    private static Object owner;
    private static boolean fragmentOpen;
    private static boolean fragmentMayOverflow;
    private static int fragmentStart;
    /** Requested size of the method's code, less what closed fragments took. */
    private static int estimateLeft;

    /**
     * Made at the first reset or attach rather than by a static
     * initialiser, which would put an initialisation test before every
     * call of the back end from the compiler.
     */
    private static int[] farCalls;
    private static int farCallCount;
    private static int firstMethodTriple;
    /**
     * No triple below this one waits for a veneer, nor below
     * firstMethodTriple (the emitted veneers left none waiting; only
     * resolve makes one wait again): the scans for waiting triples start
     * at the lower of the two. 0, the default, scans everything.
     */
    private static int lowestWaiting;
    /**
     * A hash index of the far-call keys: 1 + the triple's index, 0 for a
     * free slot, found by linear probing from the key's hash; it holds the
     * triples below farIndexed while farIndexBuilt (cleared by a reset).
     */
    private static int[] farIndex;
    private static int farIndexBits;
    private static int farIndexed;
    private static boolean farIndexBuilt;

    private static int relinkedLabel;

    /**
     * The one waiting branch that the last bind without a sink label bound
     * and the position it was bound to (0, no position, when it bound none
     * or more than one, or after a flush or a fragment's end). An
     * unconditional branch emitted there next sends it to its own target
     * (thread): a branch to a branch costs qemu a translation block of its
     * own.
     */
    private static int boundSite;
    private static int boundAt;

    /**
     * A code position below this one takes an instruction word as it is:
     * no pool dump is due before it (it is at most the pool's dumpAfter),
     * the word fits the fragment, and the fragment cannot overflow (else
     * the least int). Set by updateWordLimit after every change of those
     * three; 0 before the first, which sends every word the long way.
     * LiteralPool reads it in line.
     */
    static int wordLimit;
    /**
     * wordLimit when the sink's code words are plain memory, else the least
     * int: a code position below it takes an instruction word by a plain
     * store, without the sink's call. ArmAssembler reads it in line.
     */
    static int plainLimit;

    private BackEnd() {
    }

    /** Back-end state for a new suite: the far-call table holds the two trap triples. */
    public static void reset() {
        if (farCalls == null) {
            farCalls = new int[6];
        }
        boundAt = 0;
        farCalls[0] = TrapEntries.error();
        farCalls[1] = 0;
        farCalls[2] = 0;
        farCalls[3] = TrapEntries.noClassDef();
        farCalls[4] = 0;
        farCalls[5] = 0;
        farCallCount = 6;
        firstMethodTriple = 0;
        farIndexBuilt = false;
        lowestWaiting = 0;
        compiler = null;
        sink = null;
        codeInPlace = false;
        owner = null;
        fragmentOpen = false;
        fragmentMayOverflow = false;
        codePosition = 0;
        codeLimit = 0;
        LiteralPool.clear();
    }

    /** The compiler that drives the back end and the sink it writes to. */
    public static void attach(BackEndClient client, CodeSink codeSink) {
        if (farCalls == null) {
            farCalls = new int[6];
        }
        boundAt = 0;
        compiler = client;
        sink = codeSink;
        codeInPlace = codeSink != null && codeSink.accessesCodeInPlace();
        updateWordLimit();
    }

    /** Recomputes wordLimit from the fragment and the pool; called wherever either changes. */
    static void updateWordLimit() {
        if (fragmentMayOverflow) {
            wordLimit = Integer.MIN_VALUE;
        } else {
            int pool = LiteralPool.dumpAfter;
            int fit = codeLimit - 4;
            wordLimit = (pool < fit ? pool : fit) + 1;
        }
        plainLimit = codeInPlace ? wordLimit : Integer.MIN_VALUE;
    }

    /** The address of the next word. */
    public static int position() {
        return codePosition;
    }

    /** The end of the current fragment. */
    public static int limit() {
        return codeLimit;
    }

    public static int fragmentStart() {
        return fragmentStart;
    }

    /** The compiler's scratch register for a sequence being emitted (see {@link BackEndClient}). */
    static int temporaryRegister(int avoid) {
        return compiler.temporaryRegister(avoid);
    }

    static CodeSink sink() {
        return sink;
    }

    // --- words -------------------------------------------------------------

    /** Writes one instruction word, first making room for it in the fragment. */
    public static void emitInstruction(int word) {
        // Most words need no pool dump and no new fragment and fit: one test, the word written here.
        int address = codePosition;
        if (address < plainLimit) {
            codePosition = address + 4;
            Memory.storeWord(address, word);
            return;
        }
        if (address < wordLimit) {
            codePosition = address + 4;
            sink.writeWord(address, word);
            return;
        }
        if (fragmentMayOverflow || address > LiteralPool.dumpAfter) {
            reserve(4);
            address = codePosition;
        }
        if (codeLimit - address < 4) {
            throw new Error("code written beyond the fragment end");
        }
        codePosition = address + 4;
        sink.writeWord(address, word);
    }

    /** Writes a word at the code position and moves past it. */
    public static void putWord(int word) {
        sink.writeWord(claimWord(), word);
    }

    /** The address of the next word, moving past it. */
    static int claimWord() {
        int address = codePosition;
        if (codeLimit - address < 4) {
            throw new Error("code written beyond the fragment end");
        }
        codePosition = address + 4;
        return address;
    }

    // --- literal pool ------------------------------------------------------

    /** ldr rd, [pc, #offset] from a pool entry of this value and kind. */
    public static void loadLiteral(int rd, int value, int kind) {
        LiteralPool.load(rd, value, kind);
    }

    /** Writes the pending literals at the code position and patches their loads. */
    public static void flushLiterals() {
        LiteralPool.flush();
    }

    /** Dumps the pool where no branch is needed (after an unconditional branch) once it is getting far. */
    public static void maybeFlushLiterals() {
        // The pool's test in line: most calls find nothing pending or the first literal near.
        if (LiteralPool.count > 0 && codePosition - LiteralPool.positions[0] > LiteralPool.POOL_EASY_REACH) {
            LiteralPool.flush();
        }
    }

    /** Address of the frame-descriptor literal once written, else 0. */
    public static int descriptorLiteral() {
        return LiteralPool.descriptorLiteral();
    }

    /**
     * Gives the frame-descriptor literal its value: the handler table's
     * address plus the descriptor bits the literal was loaded with.
     */
    public static void patchDescriptor(int tableAddress) {
        LiteralPool.patchDescriptor(tableAddress);
    }

    // --- branches, chains and veneers --------------------------------------

    /**
     * B or BL to a code field or label (0, odd chain or even address) or to a
     * plain code address; absolute says that a resolved target lies outside
     * this sink's code. Returns the new value of the code field.
     */
    public static int branch(int condition, boolean link, int target, boolean absolute) {
        // One test for a condition outside 0-14 and a target that is 2 modulo 4 (no address, chain or
        // 0), whose target & 3 ^ 2 is 0 and, less 1, negative; the checks name the fault.
        if ((condition | ArmEncoder.AL - condition | (target & 3 ^ 2) - 1) < 0) {
            ArmEncoder.checkCondition(condition);
            throw ArmEncoder.bad("branch target", target);
        }
        int site = codePosition;
        if (site < wordLimit) {
            // reserve and claimWord in line for the plain word, as emitInstruction does.
            codePosition = site + 4;
        } else {
            if (fragmentMayOverflow || site > LiteralPool.dumpAfter) {
                reserve(4);
            }
            site = claimWord();
        }
        int top = condition << 28 | (link ? BRANCH_LINK : BRANCH);
        if (site == boundAt && condition == ArmEncoder.AL && !link && !absolute) {
            target = thread(site, target);
        }
        if ((target & 1) != 0 || target == 0) {
            int word = top;
            if (target != 0) {
                // linkField in line, the word first the distance to the chain's latest word (in words):
                // a local fewer, so that the locals keep their registers.
                word = (target - 1 - site) >> 2;
                if ((word + 0x800000) >>> 24 != 0) {
                    throw new Error("branch chain out of reach");
                }
                word = top | word & 0xffffff;
            }
            if (codeInPlace) {
                Memory.storeWord(site, word);
            } else {
                sink.writeWord(site, word);
            }
            return site + 1;
        }
        resolve(site, top, target, absolute, true);
        return target;
    }

    /**
     * Binds a chain (0 or odd) to the code position and defines the sink
     * label when there is one; returns the position, the label's new value.
     */
    public static int bind(int chain, int label) {
        if (chain != 0 && (chain & 1) == 0) {
            throw new Error("label bound twice");
        }
        // Without a sink label, bindTo's walk alone (most labels of the compiler have none).
        if (label != 0) {
            bindTo(chain, label, codePosition, false);
        } else if ((chain & 1) != 0) {
            // walk's loop, counting the sites: thread takes a lone one.
            int target = codePosition;
            int site = chain - 1;
            int count = 0;
            while (true) {
                int word = codeInPlace ? Memory.loadWord(site) : sink.readWord(site);
                resolve(site, word & 0xff000000, target, false, true);
                count++;
                int link = word << 8 >> 8;
                if (link == 0) {
                    break;
                }
                site += link << 2;
            }
            boundSite = chain - 1;
            boundAt = count == 1 ? target : 0;
        }
        return codePosition;
    }

    /**
     * A b to target (a chain, 0 or a position) at here, where the last bind
     * sent its lone branch (boundSite): that branch goes to target too,
     * bound or waiting with it; returns target's chain then, else target.
     * Nothing lies between the bind and the b (the b is the next word), so
     * the branch would have reached only the b.
     */
    private static int thread(int here, int target) {
        int site = boundSite;
        boundAt = 0;
        int word = codeInPlace ? Memory.loadWord(site) : sink.readWord(site);
        int top = word & 0xff000000;
        // Only the near branch to here (not one through a veneer), within a chain's reach.
        if ((word ^ (here - site - 8) >> 2) << 8 != 0 || target != 0 && !inReach(target - site)) {
            return target;
        }
        if ((target & 1) == 0 && target != 0) {
            resolve(site, top, target, false, true);
            return target;
        }
        word = target == 0 ? top : top | linkField(site, target - 1);
        if (codeInPlace) {
            Memory.storeWord(site, word);
        } else {
            sink.writeWord(site, word);
        }
        return site + 1;
    }

    /**
     * Binds a chain to a target: every waiting branch becomes a branch to it,
     * through a veneer when it is out of reach (so calls of a method that
     * turned out abstract end at the trap's veneer). A code field that is not
     * a chain has nothing to bind.
     */
    public static void bindTo(int chain, int label, int target, boolean absolute) {
        if ((chain & 1) != 0) {
            walk(chain, target, absolute, true);
        }
        if (label != 0) {
            int i = findFarCall(target, absolute);
            int veneer = i < 0 ? 0 : farCalls[i + 1];
            sink.defineSymbol(label, veneer != 0 && (veneer & 1) == 0 ? veneer : target);
        }
    }

    /**
     * Emits a veneer for every far-call triple that waits for one: those the
     * method added (after a reset the two trap triples as well) and earlier
     * ones whose veneer was out of reach. Called after the epilogue.
     */
    public static void emitVeneers() {
        for (int i = Math.min(lowestWaiting, firstMethodTriple); i < farCallCount; i += 3) {
            int chain = farCalls[i + 1];
            boolean waiting = (chain & 1) != 0;
            if (!waiting && (i < firstMethodTriple || chain != 0)) {
                continue;
            }
            reserve(8);
            int veneer = codePosition;
            if (waiting) {
                walk(chain, veneer, false, false);
            }
            if (farCalls[i + 2] != 0) {
                sink.defineSymbol(farCalls[i + 2], veneer);
                farCalls[i + 2] = 0;
            }
            putWord(VENEER_LOAD);
            int key = farCalls[i];
            sink.writeCodeAddress(claimWord(), key & ~1, (key & 1) == 0);
            farCalls[i + 1] = veneer;
        }
        firstMethodTriple = farCallCount;
        lowestWaiting = Integer.MAX_VALUE;
    }

    /** A resolved branch word at site: a plain store when the sink keeps code in place, else the sink's branch write. */
    private static void writeBranchWord(int site, int word, boolean absolute) {
        if (codeInPlace) {
            Memory.storeWord(site, word);
        } else {
            sink.writeBranch(site, word, absolute);
        }
    }

    /** Rewrites every word of a chain into a branch to target. */
    private static void walk(int chain, int target, boolean absolute, boolean farAllowed) {
        int site = chain - 1;
        while (true) {
            int word = codeInPlace ? Memory.loadWord(site) : sink.readWord(site);
            int link = word << 8 >> 8;
            // resolve's near branch in line (offset + 32 MB below 64 MB), the rest through it.
            int offset = target - site - 8;
            if ((offset + 0x2000000) >>> 26 == 0) {
                writeBranchWord(site, word & 0xff000000 | (offset >> 2 & 0xffffff), absolute);
            } else {
                resolve(site, word & 0xff000000, target, absolute, farAllowed);
            }
            if (link == 0) {
                return;
            }
            site += link << 2;
        }
    }

    /** Writes the branch at site (top: condition and link bits) to target, or joins its veneer. */
    private static void resolve(int site, int top, int target, boolean absolute, boolean farAllowed) {
        int offset = target - site - 8;
        // inReach in line: most branches are near.
        if (offset >= -0x2000000 && offset < 0x2000000) {
            writeBranchWord(site, top | (offset >> 2 & 0xffffff), absolute);
            return;
        }
        if (!farAllowed) {
            throw new Error("branch out of reach");
        }
        int i = findFarCall(target, absolute);
        if (i < 0) {
            i = addFarCall(target, absolute);
        }
        int veneer = farCalls[i + 1];
        if (veneer != 0 && (veneer & 1) == 0) {
            offset = veneer - site - 8;
            if (offset >= -0x2000000 && offset < 0x2000000) {
                // Most far calls find their veneer: the branch to it written as the near one above.
                writeBranchWord(site, top | (offset >> 2 & 0xffffff), false);
                return;
            }
            // Too far from the old veneer: a new one is made, the old one serves its callers.
            veneer = 0;
        }
        sink.writeWord(site, top | (veneer == 0 ? 0 : linkField(site, veneer - 1)));
        farCalls[i + 1] = site + 1;
        if (i < lowestWaiting) {
            lowestWaiting = i;
        }
    }

    private static boolean inReach(int offset) {
        return offset >= -0x2000000 && offset < 0x2000000;
    }

    /** The offset field of a waiting word at site whose predecessor in the chain is at previous. */
    private static int linkField(int site, int previous) {
        int distance = (previous - site) >> 2;
        if (distance < -0x800000 || distance > 0x7fffff) {
            throw new Error("branch chain out of reach");
        }
        return distance & 0xffffff;
    }

    /** The index of the triple of target, -1 when there is none (the first when there are several). */
    private static int findFarCall(int target, boolean absolute) {
        int key = absolute ? target : target | 1;
        // The index is up to date when it holds every triple (its growth is settled as it takes them).
        if (!farIndexBuilt || farIndexed != farCallCount) {
            indexFarCalls();
        }
        int[] index = farIndex;
        int[] calls = farCalls;
        // farHash in line; the mask (the index's length less 1) made only for a probe past the first
        // slot (most keys sit there): fewer locals than registers.
        for (int h = (key * 0x9E3779B1) >>> (32 - farIndexBits); ; h = h + 1 & index.length - 1) {
            int entry = index[h];
            if (entry == 0) {
                return -1;
            }
            if (calls[entry - 1] == key) {
                return entry - 1;
            }
        }
    }

    private static int farHash(int key) {
        return (key * 0x9E3779B1) >>> (32 - farIndexBits);
    }

    /** Brings the index up to every triple, building it again after a reset or when it fills past half. */
    private static void indexFarCalls() {
        int triples = farCallCount / 3;
        if (!farIndexBuilt || farIndexed > farCallCount || 2 * triples > (1 << farIndexBits)) {
            int bits = 6;
            while (2 * triples > 1 << bits) {
                bits++;
            }
            if (farIndex == null || farIndex.length != 1 << bits) {
                farIndex = new int[1 << bits];
            } else {
                for (int i = 0; i < farIndex.length; i++) {
                    farIndex[i] = 0;
                }
            }
            farIndexBits = bits;
            farIndexed = 0;
            farIndexBuilt = true;
        }
        int mask = (1 << farIndexBits) - 1;
        for (; farIndexed < farCallCount; farIndexed += 3) {
            int h = farHash(farCalls[farIndexed]);
            while (farIndex[h] != 0) {
                h = (h + 1) & mask;
            }
            farIndex[h] = farIndexed + 1;
        }
    }

    private static int addFarCall(int target, boolean absolute) {
        if (farCallCount == farCalls.length) {
            farCalls = grow(farCalls, 2 * farCallCount);
        }
        int i = farCallCount;
        farCalls[i] = absolute ? target : target | 1;
        farCalls[i + 1] = 0;
        farCalls[i + 2] = 0;
        farCallCount = i + 3;
        return i;
    }

    private static int pendingVeneers() {
        int count = 0;
        for (int i = Math.min(lowestWaiting, firstMethodTriple); i < farCallCount; i += 3) {
            if (i >= firstMethodTriple || (farCalls[i + 1] & 1) != 0) {
                count++;
            }
        }
        return count;
    }

    // --- relinking at a block flush ----------------------------------------

    /**
     * Splits a chain at a sink's flush position: waiting words at or above it
     * stay chained, each word below it is handed to the sink as a branch to
     * the label (a new one for 0). Returns the remaining chain; the label,
     * possibly new, is then {@link #relinkedLabel}.
     */
    public static int relinkChain(int chain, int label, int flush) {
        relinkedLabel = label;
        if ((chain & 1) == 0) {
            return chain;
        }
        int head = 0;
        int kept = 0;
        int site = chain - 1;
        while (true) {
            int word = sink.readWord(site);
            int link = word << 8 >> 8;
            if (below(site, flush)) {
                label = sink.branchToSymbol(site, word & 0xff000000, label);
                if (label == 0) {
                    throw new Error("the code sink takes no branch fix-ups");
                }
            } else {
                if (kept == 0) {
                    head = site + 1;
                } else {
                    setLink(kept, site);
                }
                kept = site;
            }
            if (link == 0) {
                break;
            }
            site += link << 2;
        }
        if (kept != 0) {
            setLink(kept, 0);
        }
        relinkedLabel = label;
        return head;
    }

    /** The label that the last {@link #relinkChain} left for its chain. */
    public static int relinkedLabel() {
        return relinkedLabel;
    }

    /** Relinks the back end's own chains (the far-call table) and the written descriptor literal. */
    public static void relink(int flush) {
        boundAt = 0;
        for (int i = 0; i < farCallCount; i += 3) {
            if ((farCalls[i + 1] & 1) != 0) {
                farCalls[i + 1] = relinkChain(farCalls[i + 1], farCalls[i + 2], flush);
                farCalls[i + 2] = relinkedLabel;
            }
        }
        LiteralPool.relinkDescriptor(flush);
    }

    /** Points the waiting word at site to next (0: the end of the chain). */
    private static void setLink(int site, int next) {
        int word = sink.readWord(site) & 0xff000000;
        sink.writeWord(site, next == 0 ? word : word | linkField(site, next));
    }

    static boolean below(int a, int b) {
        return (a ^ 0x80000000) < (b ^ 0x80000000);
    }

    // --- fragments ---------------------------------------------------------

    /**
     * What the code estimate allows per byte of bytecode: most instructions
     * emit less, and the loads that feed them often nothing.
     */
    public static final int BYTES_PER_BYTECODE_BYTE = 10;

    /**
     * The requested size of a method's first fragment. A sink that grants
     * exactly this cannot take a word more, so expandedBytes must add what
     * the method's in-line expansions emit beyond the allowance per byte.
     */
    public static int codeEstimate(int remainingBytecodeBytes, int expandedBytes, int maxStack) {
        return remainingBytecodeBytes * BYTES_PER_BYTECODE_BYTE + expandedBytes + maxStack * 12
                + pendingVeneers() * 4 + 64;
    }

    /** The estimate less the code written since the method started; below 0 when the code outgrew it. */
    public static int estimateLeft() {
        return estimateLeft;
    }

    /**
     * Opens the first fragment of a method's code (at least 128 bytes of the
     * estimate) with no literal pending; returns its start.
     */
    public static int startMethod(Object method, int estimate) {
        closeFragment();
        owner = method;
        LiteralPool.clear();
        estimateLeft = Math.max(estimate, MINIMUM_FRAGMENT);
        openFragment(estimateLeft, MINIMUM_FRAGMENT);
        return codePosition;
    }

    /** Closes the open fragment at the code position. */
    public static void closeFragment() {
        if (fragmentOpen) {
            fragmentOpen = false;
            boundAt = 0;
            sink.endBlock(owner, codePosition);
            estimateLeft -= codePosition - fragmentStart;
            codeLimit = codePosition;
            updateWordLimit();
        }
    }

    /**
     * Guarantees n contiguous bytes in the current fragment: the pool is
     * dumped behind a branch first when its first literal would drift out of
     * reach, or the code moves on to a new fragment.
     */
    public static void reserve(int n) {
        if (n < 0) {
            throw ArmEncoder.bad("reserve", n);
        }
        int pending = LiteralPool.count;
        boolean dumpDue = pending > 0 && codePosition - LiteralPool.positions[0] + n > POOL_REACH;
        if (fragmentMayOverflow && codeLimit - codePosition - 4 * pending - 4 < n + (dumpDue ? 4 : 0)) {
            switchFragment(n);
        } else if (dumpDue) {
            int over = claimWord();
            flushLiterals();
            sink.writeBranch(over, ArmEncoder.AL << 28 | BRANCH | ((codePosition - over - 8) >> 2 & 0xffffff), false);
        }
    }

    private static void switchFragment(int n) {
        int placeholder = claimWord();
        flushLiterals();
        int oldStart = fragmentStart;
        int oldEnd = codePosition;
        closeFragment();
        int minimum = Math.max(n + 4, MINIMUM_FRAGMENT);
        openFragment(Math.max(estimateLeft, minimum), minimum);
        int offset = codePosition - placeholder - 8;
        if (!inReach(offset)) {
            throw new Error("new code fragment out of branch reach");
        }
        sink.writeBranch(placeholder, ArmEncoder.AL << 28 | BRANCH | (offset >> 2 & 0xffffff), false);
        if (codeLimit - codePosition - 4 < n) {
            throw new Error("code fragment smaller than its minimum");
        }
        compiler.fragmentSwitched(oldStart, placeholder, oldEnd, codePosition);
    }

    /** The sink's block end when it reports one, else start + size; a smaller end may overflow. */
    private static void openFragment(int size, int minimum) {
        int start = sink.allocCode(owner, size, minimum);
        int end = sink.blockEnd();
        codePosition = start;
        fragmentStart = start;
        fragmentOpen = true;
        if (end - start > 0) {
            codeLimit = end;
            fragmentMayOverflow = end - start < size;
        } else {
            codeLimit = start + size;
            fragmentMayOverflow = false;
        }
        updateWordLimit();
    }

    static int[] grow(int[] array, int size) {
        int[] bigger = new int[size];
        System.arraycopy(array, 0, bigger, 0, array.length);
        return bigger;
    }
}
