package com.torv.vm;

/**
 * The compiler's back end: ARM instruction words (ARMv4/v5TE encodings, ARM
 * state only, no movw/movt) written through the current code sink, with the
 * literal pool, branch chains, far-call veneers and code fragments. One
 * method is compiled at a time, so all state is static.
 *
 * Every instruction is built from an op byte (bits 27-20) and four fields:
 *
 * <pre>
 *   31-28  27-20    19-16  15-12  11-0
 *   cond   op byte  Rn     Rd     operand
 *
 * | form                             | op byte             | operand bits added in                           |
 * |----------------------------------|---------------------|-------------------------------------------------|
 * | data processing, register        | opcode x 2 + S      | Rm + amount x 128 + LSL 0 / LSR 0x20 / ASR 0x40 |
 * | data processing, register shift  | opcode x 2 + S      | Rm + Rs x 256 + shift type + 0x10               |
 * | data processing, immediate       | opcode x 2 + S + 32 | v + 256 x r: the byte v rotated right by 2r     |
 * | LDR STR LDRB STRB, immediate     | 0x51 0x50 0x55 0x54 | offset 0-4095, + 1 << 23 (U) when added         |
 * | LDR STR LDRB STRB, register      | the same + 0x20     | Rm, + U when added                              |
 * | LDRH STRH LDRSB LDRSH, immediate | 0x15 load, 0x14     | high nibble x 256 + low bits + low nibble, + U; |
 * |                                  | store               | low bits 0xb0 LDRH/STRH, 0xd0 LDRSB, 0xf0 LDRSH |
 * | STMDB! LDMIA! LDMIA STMIA        | 0x92 0x8b 0x89 0x88 | the register list, bits 15-0 (over the Rd field) |
 * | MUL MLA UMULL SMULL              | 0x00 0x02 0x08 0x0c | Rs x 256 + 0x90 + Rm; the Rn field holds Rd     |
 * |                                  |                     | (RdHi), the Rd field Rn (RdLo)                  |
 * | B BL                             | 0xa0 0xb0           | bits 23-0: (target - site - 8) / 4              |
 * </pre>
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
 * Literal pool: constants and addresses that no instruction can hold are
 * loaded by <code>ldr rd, [pc, #offset]</code> from a pool written behind the
 * code, each distinct (value, kind) once per pool; the offset is patched
 * into the load when the pool is written and must lie in 0..4095. The kind
 * selects the sink writer, so that stored images can relocate the word:
 *
 * <pre>
 * | kind | word                        | written with       |
 * |------|-----------------------------|--------------------|
 * | 0    | plain value                 | writeWord          |
 * | 1    | object address              | writeReference     |
 * | 2    | code address of this sink   | writeCodeAddress   |
 * | 3    | static-variable address     | writeStaticAddress |
 * | 4    | the frame-descriptor word   | 0 until patched    |
 * </pre>
 *
 * Code fragments: a method's code starts in a code block of its own. When
 * the sink grants less than the estimate the block may overflow; the code
 * then continues in a new block, reached by a branch at the end of the old
 * one, behind which the pending literals are dumped.
 */
public final class BackEnd {
    // Registers by number; the names give the roles compiled code keeps them in.
    public static final int R0 = 0;
    public static final int R1 = 1;
    public static final int R2 = 2;
    public static final int R3 = 3;
    public static final int R4 = 4;
    public static final int R5 = 5;
    public static final int R6 = 6;
    public static final int R7 = 7;
    public static final int R8 = 8;
    public static final int R9 = 9;
    /** The stack limit. */
    public static final int SL = 10;
    public static final int FP = 11;
    public static final int IP = 12;
    public static final int SP = 13;
    public static final int LR = 14;
    public static final int PC = 15;

    // Conditions.
    public static final int EQ = 0;
    public static final int NE = 1;
    public static final int HS = 2;
    public static final int LO = 3;
    public static final int MI = 4;
    public static final int PL = 5;
    public static final int VS = 6;
    public static final int VC = 7;
    public static final int HI = 8;
    public static final int LS = 9;
    public static final int GE = 10;
    public static final int LT = 11;
    public static final int GT = 12;
    public static final int LE = 13;
    public static final int AL = 14;

    // Data-processing op bytes, register form (+ 32 for the immediate form).
    public static final int AND = 0;
    public static final int ANDS = 1;
    public static final int EOR = 2;
    public static final int SUB = 4;
    public static final int SUBS = 5;
    public static final int RSB = 6;
    public static final int ADD = 8;
    public static final int ADDS = 9;
    public static final int CMP = 21;
    public static final int CMN = 23;
    public static final int ORR = 24;
    public static final int MOV = 26;
    public static final int MOVS = 27;
    public static final int BIC = 28;
    public static final int MVN = 30;

    // Shift types of a register operand.
    public static final int LSL = 0;
    public static final int LSR = 0x20;
    public static final int ASR = 0x40;

    // Word and byte transfers; the add-or-subtract bit comes from the offset.
    public static final int LDR = 0x51;
    public static final int STR = 0x50;
    public static final int LDRB = 0x55;
    public static final int STRB = 0x54;

    // Halfword and signed-byte transfers: op byte x 256 + the low bits.
    public static final int LDRH = 0x15b0;
    public static final int STRH = 0x14b0;
    public static final int LDRSB = 0x15d0;
    public static final int LDRSH = 0x15f0;

    // Block transfers.
    public static final int STMDB_WRITEBACK = 0x92;
    public static final int LDMIA_WRITEBACK = 0x8b;
    public static final int LDMIA = 0x89;
    public static final int STMIA = 0x88;

    // Long multiplies.
    public static final int UMULL = 0x08;
    public static final int SMULL = 0x0c;

    // Literal kinds: how the sink records the pool word.
    public static final int LITERAL_VALUE = 0;
    public static final int LITERAL_OBJECT = 1;
    public static final int LITERAL_CODE = 2;
    public static final int LITERAL_STATIC = 3;
    /** The frame-descriptor word of the method; the handler-table writer patches it. */
    public static final int LITERAL_DESCRIPTOR = 4;

    /** The U bit of a transfer: the offset is added to the base. */
    private static final int ADD_OFFSET = 1 << 23;
    private static final int IMMEDIATE_FORM = 32;
    private static final int REGISTER_OFFSET = 0x20;
    private static final int BRANCH = 0x0a000000;
    private static final int BRANCH_LINK = 0x0b000000;
    /** ldr pc, [pc, #-4]: the first word of a veneer. */
    private static final int VENEER_LOAD = 0xe51ff004;
    private static final int MINIMUM_FRAGMENT = 128;
    /** A pending literal this far back is dumped before the next instruction group. */
    private static final int POOL_REACH = 4000;
    /** After an unconditional branch the pool is dumped when its first literal is this far back. */
    private static final int POOL_EASY_REACH = 2000;

    private static BackEndClient compiler;
    private static CodeSink sink;

    private static int codePosition;
    private static int codeLimit;
    private static Object owner;
    private static boolean fragmentOpen;
    private static boolean fragmentMayOverflow;
    private static int fragmentStart;
    /** Requested size of the method's code, less what closed fragments took. */
    private static int estimateLeft;

    private static int[] literalValues = new int[32];
    private static byte[] literalKinds = new byte[32];
    /** The load's address while pending; the literal's address once written. */
    private static int[] literalPositions = new int[32];
    private static int literalCount;

    private static int[] farCalls = new int[6];
    private static int farCallCount;
    private static int firstMethodTriple;

    private static int descriptorPosition;
    private static int descriptorBits;
    private static int descriptorLabel;

    private static int relinkedLabel;

    private BackEnd() {
    }

    /** Back-end state for a new suite: the far-call table holds the two trap triples. */
    public static void reset() {
        farCalls[0] = TrapEntries.error();
        farCalls[1] = 0;
        farCalls[2] = 0;
        farCalls[3] = TrapEntries.noClassDef();
        farCalls[4] = 0;
        farCalls[5] = 0;
        farCallCount = 6;
        firstMethodTriple = 0;
        compiler = null;
        sink = null;
        owner = null;
        fragmentOpen = false;
        fragmentMayOverflow = false;
        codePosition = 0;
        codeLimit = 0;
        literalCount = 0;
        descriptorPosition = 0;
        descriptorLabel = 0;
    }

    /** The compiler that drives the back end and the sink it writes to. */
    public static void attach(BackEndClient client, CodeSink codeSink) {
        compiler = client;
        sink = codeSink;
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

    // --- raw words ---------------------------------------------------------

    /** One instruction, condition always. */
    public static void emit(int op, int rn, int rd, int operand) {
        emitConditional(AL, op, rn, rd, operand);
    }

    /** One instruction: condition, op byte, Rn, Rd and the operand bits added in. */
    public static void emitConditional(int condition, int op, int rn, int rd, int operand) {
        checkCondition(condition);
        if ((op & ~0xff) != 0) {
            throw bad("op byte", op);
        }
        checkRegister(rn);
        checkRegister(rd);
        reserve(4);
        putWord((condition << 28) + (op << 20) + (rn << 16) + (rd << 12) + operand);
    }

    /** Writes a word at the code position and moves past it. */
    public static void putWord(int word) {
        sink.writeWord(claimWord(), word);
    }

    /** Writes a word of a literal kind with the sink writer that records its meaning. */
    public static void putWord(int value, int kind) {
        int address = claimWord();
        switch (kind) {
        case LITERAL_VALUE:
            sink.writeWord(address, value);
            break;
        case LITERAL_OBJECT:
            sink.writeReference(address, value);
            break;
        case LITERAL_CODE:
            sink.writeCodeAddress(address, value, false);
            break;
        case LITERAL_STATIC:
            sink.writeStaticAddress(address, value);
            break;
        case LITERAL_DESCRIPTOR:
            descriptorPosition = address;
            descriptorBits = value;
            descriptorLabel = 0;
            sink.writeWord(address, 0);
            break;
        default:
            throw bad("literal kind", kind);
        }
    }

    private static int claimWord() {
        int address = codePosition;
        if (codeLimit - address < 4) {
            throw new Error("code written beyond the fragment end");
        }
        codePosition = address + 4;
        return address;
    }

    // --- typed builders ----------------------------------------------------

    /** op rd, rn, rm (MOV and MVN take rn 0, compares rd 0). */
    public static void dataRegister(int condition, int op, int rd, int rn, int rm) {
        dataShifted(condition, op, rd, rn, rm, LSL, 0);
    }

    /**
     * op rd, rn, rm, shift #amount: LSL 0-31, LSR and ASR 1-32; an amount of
     * 0 is the plain register whatever the type.
     */
    public static void dataShifted(int condition, int op, int rd, int rn, int rm, int shift, int amount) {
        checkDataOperation(op, rd, rn);
        checkRegister(rm);
        int field;
        if (shift == LSL) {
            if (amount < 0 || amount > 31) {
                throw bad("lsl amount", amount);
            }
            field = amount << 7;
        } else if (shift == LSR || shift == ASR) {
            if (amount < 0 || amount > 32) {
                throw bad("shift amount", amount);
            }
            // The field value 0 means a shift by 32 for these types.
            field = amount == 0 ? 0 : (amount & 31) << 7 | shift;
        } else {
            throw bad("shift type", shift);
        }
        emitConditional(condition, op, rn, rd, rm + field);
    }

    /** op rd, rn, rm, shift rs; no operand may be pc. */
    public static void dataRegisterShifted(int condition, int op, int rd, int rn, int rm, int shift, int rs) {
        checkDataOperation(op, rd, rn);
        if (shift != LSL && shift != LSR && shift != ASR) {
            throw bad("shift type", shift);
        }
        checkNotPc(rd);
        checkNotPc(rn);
        checkNotPc(rm);
        checkNotPc(rs);
        emitConditional(condition, op, rn, rd, rm + (rs << 8) + shift + 0x10);
    }

    /** op rd, rn, #value; the value must be a rotated 8-bit immediate. */
    public static void dataImmediate(int condition, int op, int rd, int rn, int value) {
        checkDataOperation(op, rd, rn);
        int operand = encodeImmediate(value);
        if (operand < 0) {
            throw bad("immediate", value);
        }
        emitConditional(condition, op + IMMEDIATE_FORM, rn, rd, operand);
    }

    /** LDR, STR, LDRB or STRB rd, [rn, #offset], offset -4095..4095. */
    public static void transfer(int op, int rd, int rn, int offset) {
        checkTransfer(op, rd);
        checkRegister(rn);
        if (offset < -4095 || offset > 4095) {
            throw bad("transfer offset", offset);
        }
        emit(op, rn, rd, offset < 0 ? -offset : offset + ADD_OFFSET);
    }

    /** LDR, STR, LDRB or STRB rd, [rn, +-rm]. */
    public static void transferRegister(int op, int rd, int rn, int rm, boolean add) {
        checkTransfer(op, rd);
        checkRegister(rn);
        checkNotPc(rm);
        emit(op + REGISTER_OFFSET, rn, rd, rm + (add ? ADD_OFFSET : 0));
    }

    /** LDRH, STRH, LDRSB or LDRSH rd, [rn, #offset], offset -255..255. */
    public static void transferHalf(int op, int rd, int rn, int offset) {
        if (op != LDRH && op != STRH && op != LDRSB && op != LDRSH) {
            throw bad("halfword transfer", op);
        }
        checkNotPc(rd);
        checkRegister(rn);
        if (offset < -255 || offset > 255) {
            throw bad("halfword offset", offset);
        }
        int magnitude = offset < 0 ? -offset : offset;
        emit(op >> 8, rn, rd, (magnitude >> 4 << 8) + (op & 0xff) + (magnitude & 15)
                + (offset < 0 ? 0 : ADD_OFFSET));
    }

    /**
     * STMDB!, LDMIA!, LDMIA or STMIA rn, {registers}, the list as a bit mask.
     * A loading write-back may not name its base; a storing one may (the
     * prologue pushes sp as the frame word, and the original value is stored).
     */
    public static void transferMultiple(int op, int rn, int registers) {
        if (op != STMDB_WRITEBACK && op != LDMIA_WRITEBACK && op != LDMIA && op != STMIA) {
            throw bad("block transfer", op);
        }
        checkNotPc(rn);
        if (registers <= 0 || registers > 0xffff) {
            throw bad("register list", registers);
        }
        if (op == LDMIA_WRITEBACK && (registers & 1 << rn) != 0) {
            throw bad("loading write-back of its own base", rn);
        }
        emit(op, rn, 0, registers);
    }

    /** mul rd, rm, rs; rd must differ from rm. */
    public static void multiply(int rd, int rm, int rs) {
        checkMultiply(rd, rm, rs);
        emit(0x00, rd, 0, (rs << 8) + 0x90 + rm);
    }

    /** mla rd, rm, rs, rn; rd must differ from rm. */
    public static void multiplyAccumulate(int rd, int rm, int rs, int rn) {
        checkMultiply(rd, rm, rs);
        checkNotPc(rn);
        emit(0x02, rd, rn, (rs << 8) + 0x90 + rm);
    }

    /** UMULL or SMULL rdLo, rdHi, rm, rs; the three of rdLo, rdHi and rm must differ. */
    public static void multiplyLong(int op, int rdLo, int rdHi, int rm, int rs) {
        if (op != UMULL && op != SMULL) {
            throw bad("long multiply", op);
        }
        checkNotPc(rdLo);
        checkNotPc(rdHi);
        checkNotPc(rm);
        checkNotPc(rs);
        if (rdLo == rdHi || rdLo == rm || rdHi == rm) {
            throw bad("long multiply registers", rdLo << 8 | rdHi << 4 | rm);
        }
        emit(op, rdHi, rdLo, (rs << 8) + 0x90 + rm);
    }

    private static void checkDataOperation(int op, int rd, int rn) {
        // Op bytes 16-23 without S are not data processing.
        if (op < 0 || op > 31 || (op >= 16 && op <= 23 && (op & 1) == 0)) {
            throw bad("data-processing op byte", op);
        }
        checkRegister(rd);
        checkRegister(rn);
        int opcode = op >> 1;
        if ((opcode == 13 || opcode == 15) && rn != 0) {
            throw bad("move with an Rn", rn);
        }
        if (opcode >= 8 && opcode <= 11 && rd != 0) {
            throw bad("compare with an Rd", rd);
        }
    }

    private static void checkTransfer(int op, int rd) {
        if (op != LDR && op != STR && op != LDRB && op != STRB) {
            throw bad("transfer", op);
        }
        checkRegister(rd);
        if ((op & 4) != 0 && rd == PC) {
            throw bad("byte transfer of pc", rd);
        }
    }

    private static void checkMultiply(int rd, int rm, int rs) {
        checkNotPc(rd);
        checkNotPc(rm);
        checkNotPc(rs);
        if (rd == rm) {
            throw bad("multiply into its Rm", rd);
        }
    }

    private static void checkRegister(int register) {
        if ((register & ~15) != 0) {
            throw bad("register", register);
        }
    }

    private static void checkNotPc(int register) {
        checkRegister(register);
        if (register == PC) {
            throw bad("register pc", register);
        }
    }

    private static void checkCondition(int condition) {
        if (condition < 0 || condition > AL) {
            throw bad("condition", condition);
        }
    }

    private static IllegalArgumentException bad(String what, int value) {
        return new IllegalArgumentException("bad " + what + ": " + value + " (0x" + Integer.toHexString(value) + ")");
    }

    // --- immediates and constants ------------------------------------------

    /** The 12-bit operand of a rotated 8-bit immediate equal to value, or -1. */
    public static int encodeImmediate(int value) {
        for (int r = 0; r < 16; r++) {
            if ((value & 0xffffff00) == 0) {
                return value + (r << 8);
            }
            value = value << 2 | value >>> 30;
        }
        return -1;
    }

    /** The shortest load of a 32-bit constant into rd. */
    public static void loadConstant(int rd, int value) {
        checkNotPc(rd);
        int operand = encodeImmediate(value);
        if (operand >= 0) {
            emit(MOV + IMMEDIATE_FORM, 0, rd, operand);
            return;
        }
        operand = encodeImmediate(~value);
        if (operand >= 0) {
            emit(MVN + IMMEDIATE_FORM, 0, rd, operand);
            return;
        }
        int r = findSplit(value);
        if (r >= 0) {
            int part = splitPart(value, r);
            dataImmediate(AL, MOV, rd, 0, part);
            dataImmediate(AL, ORR, rd, rd, value - part);
            return;
        }
        r = findRoundUp(value);
        if (r >= 0) {
            int rest = roundUpPart(value, r);
            dataImmediate(AL, MOV, rd, 0, value + rest);
            dataImmediate(AL, SUB, rd, rd, rest);
            return;
        }
        r = findSplit(~value);
        if (r >= 0) {
            int part = splitPart(~value, r);
            dataImmediate(AL, MVN, rd, 0, part);
            dataImmediate(AL, BIC, rd, rd, ~value - part);
            return;
        }
        loadLiteral(rd, value, LITERAL_VALUE);
    }

    /** rd = rn + value, in the fewest instructions. */
    public static void addImmediate(int rd, int rn, int value) {
        checkRegister(rd);
        checkRegister(rn);
        if (encodeImmediate(value) >= 0) {
            dataImmediate(AL, ADD, rd, rn, value);
            return;
        }
        if (encodeImmediate(-value) >= 0) {
            dataImmediate(AL, SUB, rd, rn, -value);
            return;
        }
        int r = findSplit(value);
        if (r >= 0) {
            int part = splitPart(value, r);
            dataImmediate(AL, ADD, rd, rn, part);
            dataImmediate(AL, ADD, rd, rd, value - part);
            return;
        }
        r = findRoundUp(value);
        if (r >= 0) {
            int rest = roundUpPart(value, r);
            dataImmediate(AL, ADD, rd, rn, value + rest);
            dataImmediate(AL, SUB, rd, rd, rest);
            return;
        }
        r = findSplit(-value);
        if (r >= 0) {
            int part = splitPart(-value, r);
            dataImmediate(AL, SUB, rd, rn, part);
            dataImmediate(AL, SUB, rd, rd, -value - part);
            return;
        }
        int temporary = rd == SP ? LR : rd;
        if (temporary == rn) {
            temporary = temporary(rn);
        }
        loadConstant(temporary, value);
        dataRegister(AL, ADD, rd, rn, temporary);
    }

    /**
     * Sets the flags as cmp rn, #value would. With equalityOnly (only the Z
     * flag is tested) a two-part subtraction into a temporary may stand in.
     */
    public static void compareImmediate(int rn, int value, boolean equalityOnly) {
        checkRegister(rn);
        if (encodeImmediate(value) >= 0) {
            dataImmediate(AL, CMP, 0, rn, value);
            return;
        }
        if (encodeImmediate(-value) >= 0) {
            dataImmediate(AL, CMN, 0, rn, -value);
            return;
        }
        if (equalityOnly) {
            int r = findSplit(value);
            if (r >= 0) {
                int part = splitPart(value, r);
                int temporary = temporary(rn);
                dataImmediate(AL, SUB, temporary, rn, part);
                dataImmediate(AL, SUBS, temporary, temporary, value - part);
                return;
            }
            r = findSplit(-value);
            if (r >= 0) {
                int part = splitPart(-value, r);
                int temporary = temporary(rn);
                dataImmediate(AL, ADD, temporary, rn, part);
                dataImmediate(AL, ADDS, temporary, temporary, -value - part);
                return;
            }
        }
        int temporary = temporary(rn);
        loadConstant(temporary, value);
        dataRegister(AL, CMP, 0, rn, temporary);
    }

    /** mov rd, rm; nothing when they are the same register. */
    public static void move(int rd, int rm) {
        if (rd != rm) {
            dataRegister(AL, MOV, rd, 0, rm);
        }
    }

    private static int temporary(int avoid) {
        int register = compiler.temporaryRegister(avoid);
        if (register == avoid) {
            throw new Error("temporary register " + register + " is in use");
        }
        checkNotPc(register);
        return register;
    }

    /**
     * The rotation r (0-15) at which value rotated left by 2r has a non-zero
     * low byte and the value without those bits is encodable, or -1.
     */
    private static int findSplit(int value) {
        for (int r = 0; r < 16; r++) {
            if ((rotateLeft(value, 2 * r) & 0xff) != 0 && encodeImmediate(value - splitPart(value, r)) >= 0) {
                return r;
            }
        }
        return -1;
    }

    /** The bits of value that the low byte of value rotated left by 2r holds. */
    private static int splitPart(int value, int r) {
        return rotateRight(rotateLeft(value, 2 * r) & 0xff, 2 * r);
    }

    /**
     * The rotation r at which the byte of value there, rounded up to 256,
     * leaves an encodable value (value + the amount added), or -1; the amount
     * itself is always encodable.
     */
    private static int findRoundUp(int value) {
        for (int r = 0; r < 16; r++) {
            if ((rotateLeft(value, 2 * r) & 0xff) != 0 && encodeImmediate(value + roundUpPart(value, r)) >= 0) {
                return r;
            }
        }
        return -1;
    }

    private static int roundUpPart(int value, int r) {
        return rotateRight(256 - (rotateLeft(value, 2 * r) & 0xff), 2 * r);
    }

    private static int rotateLeft(int value, int n) {
        return value << n | value >>> (32 - n);
    }

    private static int rotateRight(int value, int n) {
        return value >>> n | value << (32 - n);
    }

    // --- literal pool ------------------------------------------------------

    /** ldr rd, [pc, #offset] from a pool entry of this value and kind. */
    public static void loadLiteral(int rd, int value, int kind) {
        checkRegister(rd);
        if (kind < LITERAL_VALUE || kind > LITERAL_DESCRIPTOR) {
            throw bad("literal kind", kind);
        }
        reserve(8);
        emit(LDR, PC, rd, ADD_OFFSET);
        if (literalCount == literalValues.length) {
            int size = 2 * literalCount;
            literalValues = grow(literalValues, size);
            literalPositions = grow(literalPositions, size);
            byte[] kinds = new byte[size];
            System.arraycopy(literalKinds, 0, kinds, 0, literalCount);
            literalKinds = kinds;
        }
        literalValues[literalCount] = value;
        literalKinds[literalCount] = (byte) kind;
        literalPositions[literalCount] = codePosition - 4;
        literalCount++;
    }

    /** Writes the pending literals at the code position and patches their loads. */
    public static void flushLiterals() {
        for (int i = 0; i < literalCount; i++) {
            int load = literalPositions[i];
            int first = 0;
            while (literalValues[first] != literalValues[i] || literalKinds[first] != literalKinds[i]) {
                first++;
            }
            int address;
            if (first == i) {
                address = codePosition;
                putWord(literalValues[i], literalKinds[i]);
                literalPositions[i] = address;
            } else {
                address = literalPositions[first];
            }
            int offset = address - load - 8;
            if (offset < 0 || offset > 4095) {
                literalCount = 0;
                throw new Error("literal out of reach: offset " + offset);
            }
            sink.writeWord(load, sink.readWord(load) + offset);
        }
        literalCount = 0;
    }

    /** Dumps the pool where no branch is needed (after an unconditional branch) once it is getting far. */
    public static void maybeFlushLiterals() {
        if (literalCount > 0 && codePosition - literalPositions[0] > POOL_EASY_REACH) {
            flushLiterals();
        }
    }

    /** Address of the frame-descriptor literal once written, else 0. */
    public static int descriptorLiteral() {
        return descriptorPosition;
    }

    /**
     * Gives the frame-descriptor literal its value: the handler table's
     * address plus the descriptor bits the literal was loaded with.
     */
    public static void patchDescriptor(int tableAddress) {
        int value = tableAddress + descriptorBits;
        if (descriptorLabel != 0) {
            sink.defineSymbol(descriptorLabel, value);
        } else if (descriptorPosition != 0) {
            sink.writeCodeAddress(descriptorPosition, value, false);
        } else {
            throw new Error("no descriptor literal");
        }
        descriptorPosition = 0;
        descriptorLabel = 0;
    }

    // --- branches, chains and veneers --------------------------------------

    /** The ARM condition of a Java condition index (eq 0, ne 1, lt 2, ge 3, gt 4, le 5; others: always). */
    public static int javaCondition(int index) {
        switch (index) {
        case 0:
            return EQ;
        case 1:
            return NE;
        case 2:
            return LT;
        case 3:
            return GE;
        case 4:
            return GT;
        case 5:
            return LE;
        default:
            return AL;
        }
    }

    /**
     * B or BL to a code field or label (0, odd chain or even address) or to a
     * plain code address; absolute says that a resolved target lies outside
     * this sink's code. Returns the new value of the code field.
     */
    public static int branch(int condition, boolean link, int target, boolean absolute) {
        checkCondition(condition);
        if ((target & 3) != 0 && (target & 1) == 0) {
            throw bad("branch target", target);
        }
        reserve(4);
        int top = condition << 28 | (link ? BRANCH_LINK : BRANCH);
        int site = claimWord();
        if (target == 0) {
            sink.writeWord(site, top);
            return site + 1;
        }
        if ((target & 1) != 0) {
            sink.writeWord(site, top | linkField(site, target - 1));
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
        bindTo(chain, label, codePosition, false);
        return codePosition;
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
        for (int i = 0; i < farCallCount; i += 3) {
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
    }

    /** Rewrites every word of a chain into a branch to target. */
    private static void walk(int chain, int target, boolean absolute, boolean farAllowed) {
        int site = chain - 1;
        while (true) {
            int word = sink.readWord(site);
            int link = word << 8 >> 8;
            resolve(site, word & 0xff000000, target, absolute, farAllowed);
            if (link == 0) {
                return;
            }
            site += link << 2;
        }
    }

    /** Writes the branch at site (top: condition and link bits) to target, or joins its veneer. */
    private static void resolve(int site, int top, int target, boolean absolute, boolean farAllowed) {
        int offset = target - site - 8;
        if (inReach(offset)) {
            sink.writeBranch(site, top | (offset >> 2 & 0xffffff), absolute);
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
            if (inReach(offset)) {
                sink.writeBranch(site, top | (offset >> 2 & 0xffffff), false);
                return;
            }
            // Too far from the old veneer: a new one is made, the old one serves its callers.
            veneer = 0;
        }
        sink.writeWord(site, top | (veneer == 0 ? 0 : linkField(site, veneer - 1)));
        farCalls[i + 1] = site + 1;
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

    private static int findFarCall(int target, boolean absolute) {
        int key = absolute ? target : target | 1;
        for (int i = 0; i < farCallCount; i += 3) {
            if (farCalls[i] == key) {
                return i;
            }
        }
        return -1;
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
        for (int i = 0; i < farCallCount; i += 3) {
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
        for (int i = 0; i < farCallCount; i += 3) {
            if ((farCalls[i + 1] & 1) != 0) {
                farCalls[i + 1] = relinkChain(farCalls[i + 1], farCalls[i + 2], flush);
                farCalls[i + 2] = relinkedLabel;
            }
        }
        if (descriptorPosition != 0 && below(descriptorPosition, flush)) {
            descriptorLabel = sink.referenceSymbol(descriptorPosition, 0);
            descriptorPosition = 0;
        }
    }

    /** Points the waiting word at site to next (0: the end of the chain). */
    private static void setLink(int site, int next) {
        int word = sink.readWord(site) & 0xff000000;
        sink.writeWord(site, next == 0 ? word : word | linkField(site, next));
    }

    private static boolean below(int a, int b) {
        return (a ^ 0x80000000) < (b ^ 0x80000000);
    }

    // --- fragments ---------------------------------------------------------

    /** The requested size of a method's first fragment. */
    public static int codeEstimate(int remainingBytecodeBytes, int maxStack) {
        return remainingBytecodeBytes * 10 + maxStack * 12 + pendingVeneers() * 4 + 64;
    }

    /**
     * Opens the first fragment of a method's code (at least 128 bytes of the
     * estimate) with no literal pending; returns its start.
     */
    public static int startMethod(Object method, int estimate) {
        closeFragment();
        owner = method;
        literalCount = 0;
        descriptorPosition = 0;
        descriptorLabel = 0;
        estimateLeft = Math.max(estimate, MINIMUM_FRAGMENT);
        openFragment(estimateLeft, MINIMUM_FRAGMENT);
        return codePosition;
    }

    /** Closes the open fragment at the code position. */
    public static void closeFragment() {
        if (fragmentOpen) {
            fragmentOpen = false;
            sink.endBlock(owner, codePosition);
            estimateLeft -= codePosition - fragmentStart;
            codeLimit = codePosition;
        }
    }

    /**
     * Guarantees n contiguous bytes in the current fragment: the pool is
     * dumped behind a branch first when its first literal would drift out of
     * reach, or the code moves on to a new fragment.
     */
    public static void reserve(int n) {
        if (n < 0) {
            throw bad("reserve", n);
        }
        boolean dumpDue = literalCount > 0 && codePosition - literalPositions[0] + n > POOL_REACH;
        if (fragmentMayOverflow
                && codeLimit - codePosition - 4 * literalCount - 4 < n + (dumpDue ? 4 : 0)) {
            switchFragment(n);
        } else if (dumpDue) {
            int over = claimWord();
            flushLiterals();
            sink.writeBranch(over, AL << 28 | BRANCH | ((codePosition - over - 8) >> 2 & 0xffffff), false);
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
        sink.writeBranch(placeholder, AL << 28 | BRANCH | (offset >> 2 & 0xffffff), false);
        if (codeLimit - codePosition - 4 < n) {
            throw new Error("code fragment smaller than its minimum");
        }
        compiler.fragmentSwitched(oldStart, oldEnd, codePosition);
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
    }

    private static int[] grow(int[] array, int size) {
        int[] bigger = new int[size];
        System.arraycopy(array, 0, bigger, 0, array.length);
        return bigger;
    }
}
