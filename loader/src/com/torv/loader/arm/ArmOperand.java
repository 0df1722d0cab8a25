package com.torv.loader.arm;

/**
 * Range-checked ARM operands, one factory per addressing mode. An operand is
 * an int holding the instruction bits of its field, tagged in bits 30-28
 * (the condition field, which no operand uses) with its mode, so that the
 * encoder refuses an operand of another mode; building one allocates
 * nothing. A value the mode cannot hold is refused here, at the call.
 *
 * <pre>
 * | mode          | factories                              | field bits                                   |
 * |---------------|----------------------------------------|----------------------------------------------|
 * | DATA          | immediate                              | 25 (I) + rotation x 256 + byte               |
 * |               | register, shifted                      | Rm + amount x 128 + LSL 0 / LSR 0x20 / ASR 0x40 |
 * |               | registerShifted                        | Rm + Rs x 256 + shift type + 0x10            |
 * | WORD_OFFSET   | offset (-4095..4095)                   | 23 (U, when added) + magnitude               |
 * |               | registerOffset                         | 25 + 23 (U, when added) + Rm                 |
 * | HALF_OFFSET   | halfOffset (-255..255)                 | 23 (U) + high nibble x 256 + low nibble      |
 * |               | halfRegisterOffset                     | HALF_REGISTER + 23 (U, when added) + Rm      |
 * | REGISTER_LIST | registerList                           | bits 15-0, at least one register             |
 * </pre>
 */
public final class ArmOperand {
    /** Operand 2 of a data-processing instruction. */
    static final int DATA = 1 << 28;
    /** The 12-bit offset or the register offset of LDR, STR, LDRB, STRB. */
    static final int WORD_OFFSET = 2 << 28;
    /** The 8-bit offset of LDRH, STRH, LDRSB, LDRSH. */
    static final int HALF_OFFSET = 3 << 28;
    /** The register list of a block transfer. */
    static final int REGISTER_LIST = 4 << 28;
    private static final int MODE = 7 << 28;
    /** The instruction bits an operand carries below its mode: an operand is its mode plus these alone. */
    static final int FIELD = (1 << 26) - 1;

    /** The U bit of a transfer: the offset is added to the base. */
    static final int ADD_OFFSET = 1 << 23;
    /** The I bit of a data-processing instruction, and the register-offset bit of a word transfer. */
    static final int BIT_25 = 1 << 25;
    static final int REGISTER_SHIFT = 0x10;
    /** Marks the register form of a halfword offset, whose instruction has bit 22 clear. */
    static final int HALF_REGISTER = 1 << 25;

    private ArmOperand() {
    }

    /** #value; the value must be an 8-bit byte rotated right by an even amount. */
    public static int immediate(int value) {
        // A byte, the most frequent immediate, without the call.
        if ((value & 0xffffff00) == 0) {
            return DATA | BIT_25 | value;
        }
        int field = encodeImmediate(value);
        if (field < 0) {
            throw ArmEncoder.bad("immediate", value);
        }
        return DATA | BIT_25 | field;
    }

    /**
     * The 12-bit field of a rotated 8-bit immediate equal to value, or -1;
     * of several rotations, the smallest.
     *
     * Without bits in 0..5 no window that wraps past bit 31 can hold the
     * value, and the smallest rotation is the window starting at the even
     * bit at or below the lowest set one, found by halving instead of
     * trying all sixteen; otherwise only the rotations whose windows hold a
     * bit of 0..5 are tried, in order.
     */
    public static int encodeImmediate(int value) {
        if ((value & 0xffffff00) == 0) {
            return value;
        }
        if ((value & 0x3f) == 0) {
            int v = value;
            int p = 0;
            if ((v & 0xffff) == 0) {
                v >>>= 16;
                p += 16;
            }
            if ((v & 0xff) == 0) {
                v >>>= 8;
                p += 8;
            }
            if ((v & 0xf) == 0) {
                v >>>= 4;
                p += 4;
            }
            if ((v & 0x3) == 0) {
                v >>>= 2;
                p += 2;
            }
            return v < 256 ? v + ((32 - p) / 2 << 8) : -1;
        }
        // With bits in 0..5, only the windows that wrap past bit 31 (rotations 1 to 3) or start at bit 2
        // or 4 (14, 15) can hold the value. They all lie in bits 26..31 and 0..11: a bit of 12..25 (any
        // small negative number has them) rules every one out at once.
        // The five tried in order with constant shifts: a loop over them costs a counter, a variable
        // shift's masks and a yield test each round.
        if ((value & 0x03fff000) != 0) {
            return -1;
        }
        int rotated = value << 2 | value >>> 30;
        if ((rotated & 0xffffff00) == 0) {
            return rotated + (1 << 8);
        }
        rotated = value << 4 | value >>> 28;
        if ((rotated & 0xffffff00) == 0) {
            return rotated + (2 << 8);
        }
        rotated = value << 6 | value >>> 26;
        if ((rotated & 0xffffff00) == 0) {
            return rotated + (3 << 8);
        }
        rotated = value << 28 | value >>> 4;
        if ((rotated & 0xffffff00) == 0) {
            return rotated + (14 << 8);
        }
        rotated = value << 30 | value >>> 2;
        return (rotated & 0xffffff00) == 0 ? rotated + (15 << 8) : -1;
    }

    /** rm, unshifted. */
    public static int register(int rm) {
        // shifted(rm, LSL, 0) in line, the check called only to reject.
        if ((rm & ~15) != 0) {
            ArmEncoder.checkRegister(rm);
        }
        return DATA | rm;
    }

    /**
     * rm, shift #amount: LSL 0-31, LSR and ASR 1-32; an amount of 0 is the
     * plain register whatever the type.
     */
    public static int shifted(int rm, int shift, int amount) {
        if ((rm & ~15) != 0) {
            ArmEncoder.checkRegister(rm);
        }
        int field;
        if (shift == ArmEncoder.LSL) {
            if (amount < 0 || amount > 31) {
                throw ArmEncoder.bad("lsl amount", amount);
            }
            field = amount << 7;
        } else if (shift == ArmEncoder.LSR || shift == ArmEncoder.ASR) {
            if (amount < 0 || amount > 32) {
                throw ArmEncoder.bad("shift amount", amount);
            }
            // The field value 0 means a shift by 32 for these types.
            field = amount == 0 ? 0 : (amount & 31) << 7 | shift;
        } else {
            throw ArmEncoder.bad("shift type", shift);
        }
        return DATA | rm + field;
    }

    /** rm, shift rs; neither may be pc (nor, checked by the encoder, Rd or Rn). */
    public static int registerShifted(int rm, int shift, int rs) {
        if (shift != ArmEncoder.LSL && shift != ArmEncoder.LSR && shift != ArmEncoder.ASR) {
            throw ArmEncoder.bad("shift type", shift);
        }
        ArmEncoder.checkNotPc(rm);
        ArmEncoder.checkNotPc(rs);
        return DATA | rm + (rs << 8) + shift + REGISTER_SHIFT;
    }

    /** [rn, #offset] of a word or byte transfer, offset -4095..4095. */
    public static int offset(int offset) {
        if (offset < -4095 || offset > 4095) {
            throw ArmEncoder.bad("transfer offset", offset);
        }
        return WORD_OFFSET | (offset < 0 ? -offset : offset + ADD_OFFSET);
    }

    /** [rn, +-rm] of a word or byte transfer; rm may not be pc. */
    public static int registerOffset(int rm, boolean add) {
        ArmEncoder.checkNotPc(rm);
        return WORD_OFFSET | BIT_25 | rm + (add ? ADD_OFFSET : 0);
    }

    /** [rn, #offset] of a halfword or signed-byte transfer, offset -255..255. */
    public static int halfOffset(int offset) {
        if (offset < -255 || offset > 255) {
            throw ArmEncoder.bad("halfword offset", offset);
        }
        int magnitude = offset < 0 ? -offset : offset;
        return HALF_OFFSET | (magnitude >> 4 << 8) + (magnitude & 15) + (offset < 0 ? 0 : ADD_OFFSET);
    }

    /** [rn, +-rm] of a halfword or signed-byte transfer; rm may not be pc. */
    public static int halfRegisterOffset(int rm, boolean add) {
        ArmEncoder.checkNotPc(rm);
        return HALF_OFFSET | HALF_REGISTER | rm + (add ? ADD_OFFSET : 0);
    }

    /** {registers} as a bit mask of r0-pc, not empty. */
    public static int registerList(int registers) {
        if (registers <= 0 || registers > 0xffff) {
            throw ArmEncoder.bad("register list", registers);
        }
        return REGISTER_LIST | registers;
    }

    /** The instruction bits of an operand that must be of the given mode. */
    static int field(int operand, int mode) {
        if ((operand & MODE) != mode || (operand & ~MODE) >>> 26 != 0) {
            throw ArmEncoder.bad("operand of another addressing mode", operand);
        }
        return operand & ~MODE;
    }
}
