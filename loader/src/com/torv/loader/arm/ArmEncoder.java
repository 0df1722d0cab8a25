package com.torv.loader.arm;

/**
 * ARM instruction words (ARMv4/v5TE encodings, ARM state only, no
 * movw/movt): each method encodes one instruction from typed operands (see
 * {@link ArmOperand}) and returns its word; it writes nothing and keeps no
 * state. A register, condition, op or operand the form cannot take is
 * refused with an IllegalArgumentException.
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
 */
public final class ArmEncoder {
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

    /** The op bytes 0-31 that are no data-processing instruction, as bits: 16, 18, 20, 22. */
    private static final int NOT_DATA = 0x00550000;
    /** The op bytes of MOV and MVN (opcodes 13 and 15, with and without S): bits 26, 27, 30 and 31. */
    private static final int MOVES = 0xcc000000;
    /** The op bytes of the compares (opcodes 8 to 11, 16 to 23): bits 16 to 23. */
    private static final int COMPARES = 0x00ff0000;

    /**
     * r | r + 1 has a bit of NOT_PC exactly when r is no register but pc:
     * 15 + 1 is 16, a negative r or one above 15 has high bits itself.
     */
    private static final int NOT_PC = ~15;

    // Long multiplies.
    public static final int UMULL = 0x08;
    public static final int SMULL = 0x0c;

    private ArmEncoder() {
    }

    /** op rd, rn, operand2 (MOV and MVN take rn 0, compares rd 0); a register shift takes no pc. */
    public static int dataProcessing(int condition, int op, int rd, int rn, int operand2) {
        int field = operand2 & ArmOperand.FIELD;
        // Every check is folded into one word, non-zero when one may fail, so that a good
        // instruction takes one branch (each branch ends a block the emulator runs); the checks one
        // by one then name the fault. op >>> 5 catches an op byte outside 0-31, and so makes the op
        // terms below, which assume that range, exact. A register-shifted register operand (bit 4
        // without bit 25) takes the slow way too, for its pc checks. The op bytes of NOT_DATA are
        // the compares' without S (an even op byte). The moves (the bits of MOVES) are the op bytes
        // whose bits 0x1a are all set, so (op & 0x1a) + 6 >>> 5 is 1 for a move and 0 for any other,
        // and their term is kept or dropped by that bit times it (an instruction less than the
        // bit's negation as a mask); the compares (COMPARES) are those with op ^ 0x10 below 8, whose
        // difference from 8 is negative, a mask by its sign. The assembler's data forms check in
        // line with the same terms.
        int bad = (operand2 & ~ArmOperand.FIELD ^ ArmOperand.DATA) | op >>> 5
                | (rd | rn) & ~15 | rn * ((op & 0x1a) + 6 >>> 5) | (rd | ~op & 1) & (op ^ 0x10) - 8 >> 31
                | (condition | AL - condition) >>> 31 | field & ~(field >>> 21) & ArmOperand.REGISTER_SHIFT;
        if (bad != 0) {
            checkDataProcessing(condition, op, rd, rn, operand2);
        }
        return (condition << 28) + (op << 20) + (rn << 16) + (rd << 12) + field;
    }

    /** The checks of dataProcessing one by one: each fault is named. */
    private static void checkDataProcessing(int condition, int op, int rd, int rn, int operand2) {
        ArmOperand.field(operand2, ArmOperand.DATA);
        int field = operand2 & ArmOperand.FIELD;
        // Op bytes 16-23 without S (16, 18, 20, 22: the bits of NOT_DATA) are not data processing.
        if (op >>> 5 != 0 || (NOT_DATA >>> op & 1) != 0) {
            throw bad("data-processing op byte", op);
        }
        checkRegister(rd);
        checkRegister(rn);
        if ((MOVES >>> op & 1) != 0 && rn != 0) {
            throw bad("move with an Rn", rn);
        }
        if ((COMPARES >>> op & 1) != 0 && rd != 0) {
            throw bad("compare with an Rd", rd);
        }
        if ((field & ArmOperand.REGISTER_SHIFT) != 0 && (field & ArmOperand.BIT_25) == 0) {
            checkNotPc(rd);
            checkNotPc(rn);
        }
        checkCondition(condition);
    }

    /** LDR, STR, LDRB or STRB rd, [rn, address], the address an offset or a register offset. */
    public static int loadStore(int op, int rd, int rn, int address) {
        // ArmOperand.field in line, as in dataProcessing.
        if ((address & ~ArmOperand.FIELD) != ArmOperand.WORD_OFFSET) {
            ArmOperand.field(address, ArmOperand.WORD_OFFSET);
        }
        int field = address & ArmOperand.FIELD;
        if (op != LDR && op != STR && op != LDRB && op != STRB) {
            throw bad("transfer", op);
        }
        if ((rd & ~15) != 0) {
            checkRegister(rd);
        }
        if ((op & 4) != 0 && rd == PC) {
            throw bad("byte transfer of pc", rd);
        }
        if ((rn & ~15) != 0) {
            checkRegister(rn);
        }
        // The word added up: the condition is AL, Rd and Rn are checked above.
        return (AL << 28) + (op << 20) + (rn << 16) + (rd << 12) + field;
    }

    /** LDRH, STRH, LDRSB or LDRSH rd, [rn, #offset], the offset a halfword offset. */
    public static int loadStoreHalf(int op, int rd, int rn, int offset) {
        int field = ArmOperand.field(offset, ArmOperand.HALF_OFFSET);
        if (op != LDRH && op != STRH && op != LDRSB && op != LDRSH) {
            throw bad("halfword transfer", op);
        }
        // The register checks called only to reject (see NOT_PC), here and below; the word is then
        // added up without a further test (the condition is AL, the registers are checked).
        if (((rd | rd + 1 | rn) & NOT_PC) != 0) {
            checkNotPc(rd);
            checkRegister(rn);
        }
        if ((field & ArmOperand.HALF_REGISTER) != 0) {
            return (AL << 28) + ((op >> 8 & ~4) << 20) + (rn << 16) + (rd << 12)
                    + field - ArmOperand.HALF_REGISTER + (op & 0xff);
        }
        return (AL << 28) + (op >> 8 << 20) + (rn << 16) + (rd << 12) + field + (op & 0xff);
    }

    /**
     * STMDB!, LDMIA!, LDMIA or STMIA rn, {registers}. A loading write-back
     * may not name its base; a storing one may (the prologue pushes sp as
     * the frame word, and the original value is stored).
     */
    public static int loadStoreMultiple(int op, int rn, int registers) {
        if ((registers & ~ArmOperand.FIELD) != ArmOperand.REGISTER_LIST) {
            ArmOperand.field(registers, ArmOperand.REGISTER_LIST);
        }
        int list = registers & ArmOperand.FIELD;
        if (op != STMDB_WRITEBACK && op != LDMIA_WRITEBACK && op != LDMIA && op != STMIA) {
            throw bad("block transfer", op);
        }
        if (((rn | rn + 1) & NOT_PC) != 0) {
            checkNotPc(rn);
        }
        if (op == LDMIA_WRITEBACK && (list & 1 << rn) != 0) {
            throw bad("loading write-back of its own base", rn);
        }
        return (AL << 28) + (op << 20) + (rn << 16) + list;
    }

    /** mul rd, rm, rs; rd must differ from rm. */
    public static int mul(int rd, int rm, int rs) {
        if (((rd | rd + 1 | rm | rm + 1 | rs | rs + 1) & NOT_PC) != 0 || rd == rm) {
            checkMultiply(rd, rm, rs);
        }
        return (AL << 28) + (rd << 16) + (rs << 8) + 0x90 + rm;
    }

    /** mla rd, rm, rs, rn; rd must differ from rm. */
    public static int mla(int rd, int rm, int rs, int rn) {
        if (((rd | rd + 1 | rm | rm + 1 | rs | rs + 1 | rn | rn + 1) & NOT_PC) != 0 || rd == rm) {
            checkMultiply(rd, rm, rs);
            checkNotPc(rn);
        }
        return (AL << 28) + (0x02 << 20) + (rd << 16) + (rn << 12) + (rs << 8) + 0x90 + rm;
    }

    /** UMULL or SMULL rdLo, rdHi, rm, rs; the three of rdLo, rdHi and rm must differ. */
    public static int longMultiply(int op, int rdLo, int rdHi, int rm, int rs) {
        if (op != UMULL && op != SMULL) {
            throw bad("long multiply", op);
        }
        if (((rdLo | rdLo + 1 | rdHi | rdHi + 1 | rm | rm + 1 | rs | rs + 1) & NOT_PC) != 0) {
            checkNotPc(rdLo);
            checkNotPc(rdHi);
            checkNotPc(rm);
            checkNotPc(rs);
        }
        if (rdLo == rdHi || rdLo == rm || rdHi == rm) {
            throw bad("long multiply registers", rdLo << 8 | rdHi << 4 | rm);
        }
        return (AL << 28) + (op << 20) + (rdHi << 16) + (rdLo << 12) + (rs << 8) + 0x90 + rm;
    }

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

    private static void checkMultiply(int rd, int rm, int rs) {
        checkNotPc(rd);
        checkNotPc(rm);
        checkNotPc(rs);
        if (rd == rm) {
            throw bad("multiply into its Rm", rd);
        }
    }

    static void checkRegister(int register) {
        if ((register & ~15) != 0) {
            throw bad("register", register);
        }
    }

    static void checkNotPc(int register) {
        checkRegister(register);
        if (register == PC) {
            throw bad("register pc", register);
        }
    }

    static void checkCondition(int condition) {
        if (condition < 0 || condition > AL) {
            throw bad("condition", condition);
        }
    }

    static IllegalArgumentException bad(String what, int value) {
        return new IllegalArgumentException("bad " + what + ": " + value + " (0x" + Integer.toHexString(value) + ")");
    }
}
