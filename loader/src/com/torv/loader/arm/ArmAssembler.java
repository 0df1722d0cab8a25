package com.torv.loader.arm;

import com.torv.vm.Memory;

/**
 * The instructions the compiler emits, each encoded by {@link ArmEncoder}
 * and written at the code position of {@link BackEnd}; and the short
 * sequences for constants that no single instruction holds (the shortest
 * of one or two data-processing instructions, else a literal-pool load).
 * The operands are those of the encoder, with each operand built here from
 * plain values; a refused operand writes nothing.
 *
 * The most frequent form, dataImmediate, stores its word in line when
 * the back end's plainLimit allows (the sink keeps code in place, no pool
 * dump or new fragment is due): a call of emitInstruction fewer. Every
 * other word goes through emitInstruction.
 */
public final class ArmAssembler {
    private ArmAssembler() {
    }

    // --- one instruction per call --------------------------------------------

    /** op rd, rn, rm (MOV and MVN take rn 0, compares rd 0). */
    public static void dataRegister(int condition, int op, int rd, int rn, int rm) {
        // The encoder's folded check in line (see ArmEncoder.dataProcessing), rm among its registers: a
        // plain register operand passes the mode and register-shift terms, which are left out.
        if ((op >>> 5 | (rd | rn | rm) & ~15 | rn * ((op & 0x1a) + 6 >>> 5)
                | (rd | ~op & 1) & (op ^ 0x10) - 8 >> 31 | (condition | ArmEncoder.AL - condition) >>> 31) != 0) {
            // The encoder names the fault.
            ArmEncoder.dataProcessing(condition, op, rd, rn, ArmOperand.register(rm));
        }
        BackEnd.emitInstruction((condition << 28) + (op << 20) + (rn << 16) + (rd << 12) + rm);
    }

    /** op rd, rn, rm, shift #amount: LSL 0-31, LSR and ASR 1-32; an amount of 0 is the plain register. */
    public static void dataShifted(int condition, int op, int rd, int rn, int rm, int shift, int amount) {
        // ArmOperand.shifted and the encoder's check in line, as one word as in dataRegister. The shift
        // is LSL, LSR or ASR when it has no bit outside 0x60 and not both; the amount lies in 0 to 31,
        // or to 32 when the shift has a bit, which (s | s >>> 1) >>> 5 & 1 makes. The shift and the
        // amount in locals, which get registers (an argument past the fourth is read from the frame
        // at every use), and no local for the field.
        int s = shift;
        int a = amount;
        if ((op >>> 5 | (rd | rn | rm) & ~15 | rn * ((op & 0x1a) + 6 >>> 5)
                | (rd | ~op & 1) & (op ^ 0x10) - 8 >> 31 | (condition | ArmEncoder.AL - condition) >>> 31
                | s & ~ArmEncoder.ASR & ~ArmEncoder.LSR | s & s << 1 & ArmEncoder.ASR
                | (a | 31 + ((s | s >>> 1) >>> 5 & 1) - a) >>> 31) != 0) {
            // The operand's factory and the encoder name the fault.
            ArmEncoder.dataProcessing(condition, op, rd, rn, ArmOperand.shifted(rm, s, a));
        }
        // An amount of 0 is the plain register whatever the type; 32 is the field's 0.
        BackEnd.emitInstruction((condition << 28) + (op << 20) + (rn << 16) + (rd << 12) + rm
                + (((a & 31) << 7 | s) & -a >> 31));
    }

    /** op rd, rn, rm, shift rs; no operand may be pc. */
    public static void dataRegisterShifted(int condition, int op, int rd, int rn, int rm, int shift, int rs) {
        BackEnd.emitInstruction(ArmEncoder.dataProcessing(condition, op, rd, rn, ArmOperand.registerShifted(rm, shift, rs)));
    }

    /** op rd, rn, #value; the value must be a rotated 8-bit immediate. */
    public static void dataImmediate(int condition, int op, int rd, int rn, int value) {
        // A byte, the most frequent immediate, as it is; any other through encodeImmediate, one it
        // refuses through ArmOperand.immediate, which names it. The word starts as the operand's field
        // and takes the other fields after the check: a local fewer, so that the locals fit the
        // registers.
        int word = value;
        if ((value & 0xffffff00) != 0) {
            word = ArmOperand.encodeImmediate(value);
            if (word < 0) {
                ArmOperand.immediate(value);
            }
        }
        word |= ArmOperand.BIT_25;
        // The encoder's folded check in line, as in dataRegister: an immediate has no register shift.
        if ((op >>> 5 | (rd | rn) & ~15 | rn * ((op & 0x1a) + 6 >>> 5)
                | (rd | ~op & 1) & (op ^ 0x10) - 8 >> 31 | (condition | ArmEncoder.AL - condition) >>> 31) != 0) {
            ArmEncoder.dataProcessing(condition, op, rd, rn, ArmOperand.DATA | word);
        }
        word += (condition << 28) + (op << 20) + (rn << 16) + (rd << 12);
        int address = BackEnd.codePosition;
        if (address < BackEnd.plainLimit) {
            BackEnd.codePosition = address + 4;
            Memory.storeWord(address, word);
        } else {
            BackEnd.emitInstruction(word);
        }
    }

    // The forms above call the encoder and the writer themselves rather than through data: a call
    // fewer for each of the most frequent instructions.

    /** op rd, rn, operand2. */
    public static void data(int condition, int op, int rd, int rn, int operand2) {
        BackEnd.emitInstruction(ArmEncoder.dataProcessing(condition, op, rd, rn, operand2));
    }

    /** LDR, STR, LDRB or STRB rd, [rn, #offset], offset -4095..4095. */
    public static void transfer(int op, int rd, int rn, int offset) {
        // ArmOperand.offset in line for the usual offsets, 0 to 4095; the others through it.
        int field = (offset & ~4095) == 0 ? offset + ArmOperand.ADD_OFFSET
                : ArmOperand.offset(offset) & ArmOperand.FIELD;
        // The encoder's checks in line as one word: op & ~5 is 0x50 for the four ops alone, and
        // rd + 1 >>> 2 has bit 2 for pc (a byte transfer's bit 2 then makes the term).
        if ((op & ~5 ^ ArmEncoder.STR | (rd | rn) & ~15 | op & rd + 1 >>> 2 & 4) != 0) {
            // The encoder names the fault.
            ArmEncoder.loadStore(op, rd, rn, ArmOperand.WORD_OFFSET | field);
        }
        BackEnd.emitInstruction((ArmEncoder.AL << 28) + (op << 20) + (rn << 16) + (rd << 12) + field);
    }

    /** LDR, STR, LDRB or STRB rd, [rn, +-rm]. */
    public static void transferRegister(int op, int rd, int rn, int rm, boolean add) {
        BackEnd.emitInstruction(ArmEncoder.loadStore(op, rd, rn, ArmOperand.registerOffset(rm, add)));
    }

    /** LDRH, STRH, LDRSB or LDRSH rd, [rn, #offset], offset -255..255. */
    public static void transferHalf(int op, int rd, int rn, int offset) {
        BackEnd.emitInstruction(ArmEncoder.loadStoreHalf(op, rd, rn, ArmOperand.halfOffset(offset)));
    }

    /** LDRH, STRH, LDRSB or LDRSH rd, [rn, +-rm]. */
    public static void transferHalfRegister(int op, int rd, int rn, int rm, boolean add) {
        BackEnd.emitInstruction(ArmEncoder.loadStoreHalf(op, rd, rn, ArmOperand.halfRegisterOffset(rm, add)));
    }

    /** STMDB!, LDMIA!, LDMIA or STMIA rn, {registers}, the list as a bit mask. */
    public static void transferMultiple(int op, int rn, int registers) {
        // ArmOperand.registerList and the encoder's checks in line as one word: a list of 1 to 0xffff
        // (else it or it less 1 has a bit above 15); op - 0x88 of 0-15 with its bit in 0x40b (0x88,
        // 0x89, 0x8b, 0x92); rn of 0-14; and for LDMIA! (where op ^ 0x8b, less 1, is negative) no
        // base in the list.
        int index = op - ArmEncoder.STMIA;
        if (((registers | registers - 1) >>> 16 | index >>> 4 | ~0x40b >>> index & 1 | (rn | rn + 1) & ~15
                | registers >>> rn & (op ^ ArmEncoder.LDMIA_WRITEBACK) - 1 >>> 31) != 0) {
            // The operand's factory and the encoder name the fault.
            ArmEncoder.loadStoreMultiple(op, rn, ArmOperand.registerList(registers));
        }
        BackEnd.emitInstruction((ArmEncoder.AL << 28) + (op << 20) + (rn << 16) + registers);
    }

    /** mul rd, rm, rs; rd must differ from rm. */
    public static void multiply(int rd, int rm, int rs) {
        BackEnd.emitInstruction(ArmEncoder.mul(rd, rm, rs));
    }

    /** mla rd, rm, rs, rn; rd must differ from rm. */
    public static void multiplyAccumulate(int rd, int rm, int rs, int rn) {
        BackEnd.emitInstruction(ArmEncoder.mla(rd, rm, rs, rn));
    }

    /** UMULL or SMULL rdLo, rdHi, rm, rs; the three of rdLo, rdHi and rm must differ. */
    public static void multiplyLong(int op, int rdLo, int rdHi, int rm, int rs) {
        BackEnd.emitInstruction(ArmEncoder.longMultiply(op, rdLo, rdHi, rm, rs));
    }

    /** mov rd, rm; nothing when they are the same register. */
    public static void move(int rd, int rm) {
        if (rd != rm) {
            // The word in line: a move's only fault is a register outside 0-15, which dataRegister names.
            if (((rd | rm) & ~15) != 0) {
                dataRegister(ArmEncoder.AL, ArmEncoder.MOV, rd, 0, rm);
            }
            BackEnd.emitInstruction((ArmEncoder.AL << 28) + (ArmEncoder.MOV << 20) + (rd << 12) + rm);
        }
    }

    // --- constants -----------------------------------------------------------

    /** The size of literalValues, a power of two. */
    private static final int LITERAL_VALUES = 64;
    /**
     * Values that loadConstant found to need a literal, each in the slot of
     * its hash (the latest one there; never 0, a byte): the choice depends
     * on the value alone. Made by the first use, not by a static initialiser
     * (which would put an initialisation test before the calls from the
     * compiler).
     */
    private static int[] literalValues;

    // loadConstant, addImmediate and compareImmediate test a byte value (most are) in line before
    // calling the encoder; the last two also skip it for -255 to -1, which no rotated byte holds
    // (their 24 high bits are set) and whose negation is the byte they take.

    /** The shortest load of a 32-bit constant into rd. */
    public static void loadConstant(int rd, int value) {
        // The register checks are called only for a register they reject (here and below).
        if ((rd & ~15) != 0 || rd == ArmEncoder.PC) {
            ArmEncoder.checkNotPc(rd);
        }
        if ((value & 0xffffff00) == 0 || ArmOperand.encodeImmediate(value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.MOV, rd, 0, value);
            return;
        }
        if ((~value & 0xffffff00) == 0 || ArmOperand.encodeImmediate(~value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.MVN, rd, 0, ~value);
            return;
        }
        // A value seen to need a literal (an address, mostly) goes there without the searches again.
        int[] known = literalValues;
        if (known == null) {
            known = new int[LITERAL_VALUES];
            literalValues = known;
        }
        int slot = (value ^ value >>> 8 ^ value >>> 16) & LITERAL_VALUES - 1;
        if (known[slot] == value) {
            BackEnd.loadLiteral(rd, value, BackEnd.LITERAL_VALUE);
            return;
        }
        int r = findSplit(value);
        if (r >= 0) {
            int part = splitPart(value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.MOV, rd, 0, part);
            dataImmediate(ArmEncoder.AL, ArmEncoder.ORR, rd, rd, value - part);
            return;
        }
        r = findRoundUp(value);
        if (r >= 0) {
            int rest = roundUpPart(value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.MOV, rd, 0, value + rest);
            dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, rd, rd, rest);
            return;
        }
        r = findSplit(~value);
        if (r >= 0) {
            int part = splitPart(~value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.MVN, rd, 0, part);
            dataImmediate(ArmEncoder.AL, ArmEncoder.BIC, rd, rd, ~value - part);
            return;
        }
        literalValues[slot] = value;
        BackEnd.loadLiteral(rd, value, BackEnd.LITERAL_VALUE);
    }

    /** rd = rn + value, in the fewest instructions. */
    public static void addImmediate(int rd, int rn, int value) {
        if (((rd | rn) & ~15) != 0) {
            ArmEncoder.checkRegister(rd);
            ArmEncoder.checkRegister(rn);
        }
        if ((value & 0xffffff00) == 0 || (-value & 0xffffff00) != 0 && ArmOperand.encodeImmediate(value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, rd, rn, value);
            return;
        }
        if ((-value & 0xffffff00) == 0 || ArmOperand.encodeImmediate(-value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, rd, rn, -value);
            return;
        }
        int r = findSplit(value);
        if (r >= 0) {
            int part = splitPart(value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, rd, rn, part);
            dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, rd, rd, value - part);
            return;
        }
        r = findRoundUp(value);
        if (r >= 0) {
            int rest = roundUpPart(value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, rd, rn, value + rest);
            dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, rd, rd, rest);
            return;
        }
        r = findSplit(-value);
        if (r >= 0) {
            int part = splitPart(-value, r);
            dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, rd, rn, part);
            dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, rd, rd, -value - part);
            return;
        }
        int temporary = rd == ArmEncoder.SP ? ArmEncoder.LR : rd;
        if (temporary == rn) {
            temporary = temporary(rn);
        }
        loadConstant(temporary, value);
        dataRegister(ArmEncoder.AL, ArmEncoder.ADD, rd, rn, temporary);
    }

    /**
     * Sets the flags as cmp rn, #value would. With equalityOnly (only the Z
     * flag is tested) a two-part subtraction into a temporary may stand in.
     */
    public static void compareImmediate(int rn, int value, boolean equalityOnly) {
        if ((rn & ~15) != 0) {
            ArmEncoder.checkRegister(rn);
        }
        if ((value & 0xffffff00) == 0 || (-value & 0xffffff00) != 0 && ArmOperand.encodeImmediate(value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, rn, value);
            return;
        }
        if ((-value & 0xffffff00) == 0 || ArmOperand.encodeImmediate(-value) >= 0) {
            dataImmediate(ArmEncoder.AL, ArmEncoder.CMN, 0, rn, -value);
            return;
        }
        if (equalityOnly) {
            int r = findSplit(value);
            if (r >= 0) {
                int part = splitPart(value, r);
                int temporary = temporary(rn);
                dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, temporary, rn, part);
                dataImmediate(ArmEncoder.AL, ArmEncoder.SUBS, temporary, temporary, value - part);
                return;
            }
            r = findSplit(-value);
            if (r >= 0) {
                int part = splitPart(-value, r);
                int temporary = temporary(rn);
                dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, temporary, rn, part);
                dataImmediate(ArmEncoder.AL, ArmEncoder.ADDS, temporary, temporary, -value - part);
                return;
            }
        }
        int temporary = temporary(rn);
        loadConstant(temporary, value);
        dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, rn, temporary);
    }

    private static int temporary(int avoid) {
        int register = BackEnd.temporaryRegister(avoid);
        if (register == avoid) {
            throw new Error("temporary register " + register + " is in use");
        }
        ArmEncoder.checkNotPc(register);
        return register;
    }

    /*
     * ENCODABLE: findSplit and findRoundUp test a rest for a rotated 8-bit
     * immediate mostly without encodeImmediate's call. A byte is one. Without
     * bits in 0..5 no window that wraps past bit 31 is needed, and the value
     * is one exactly when it lies below 256 times its lowest set bit taken
     * down to an even place (the window starting there; -(low << 8) masks
     * the bits above it, none when it reaches past bit 31). A bit of 0..5
     * and one of 12..25 rule every window out (encodeImmediate's first
     * test); the rest goes through encodeImmediate.
     */

    /**
     * The rotation r (0-15) at which value rotated left by 2r has a non-zero
     * low byte and the value without those bits is encodable, or -1.
     */
    private static int findSplit(int value) {
        // The window of the low byte at rotation r, value rotated left by 2r, is 0xff rotated right by
        // 2r: moved two bits further each round (constant shifts, not the rotations by 2r), its bits of
        // value the part, the others the rest, tested as ENCODABLE says.
        // First a sure refusal: the bits of two 8-bit windows leave at least 16 outside them, in at
        // most two runs, one of 8 or more; without 8 zero bits in a row (around bit 31 too), which the
        // ands of the inverse with itself rotated by 1, 2 and 4 find, nothing splits.
        int z = ~value;
        z &= z >>> 1 | z << 31;
        z &= z >>> 2 | z << 30;
        if ((z & (z >>> 4 | z << 28)) == 0) {
            return -1;
        }
        int window = 0xff;
        for (int r = 0; r < 16; r++) {
            if ((value & window) != 0) {
                int rest = value & ~window;
                // Encodable in line (see ENCODABLE); low is the lowest set bit, then at an even place.
                int low = rest & -rest;
                if ((rest & 0xffffff00) == 0 || ((rest & 0x3f) == 0
                        ? (rest & -(((low | low >>> 1) & 0x55555555) << 8)) == 0
                        : (rest & 0x03fff000) == 0 && ArmOperand.encodeImmediate(rest) >= 0)) {
                    return r;
                }
            }
            window = window >>> 2 | window << 30;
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
        // In line as in findSplit.
        for (int r = 0; r < 16; r++) {
            int n = 2 * r;
            int low = (value << n | value >>> 32 - n) & 0xff;
            if (low != 0) {
                int up = 256 - low;
                int sum = value + (up >>> n | up << 32 - n);
                low = sum & -sum;
                if ((sum & 0xffffff00) == 0 || ((sum & 0x3f) == 0
                        ? (sum & -(((low | low >>> 1) & 0x55555555) << 8)) == 0
                        : (sum & 0x03fff000) == 0 && ArmOperand.encodeImmediate(sum) >= 0)) {
                    return r;
                }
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
}
