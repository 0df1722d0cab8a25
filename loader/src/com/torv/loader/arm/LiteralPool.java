package com.torv.loader.arm;

import com.torv.loader.code.CodeSink;
import com.torv.vm.Memory;

/**
 * The literal pool of the code container {@link BackEnd}: constants and
 * addresses that no instruction can hold are loaded by
 * <code>ldr rd, [pc, #offset]</code> from a pool written behind the code,
 * each distinct (value, kind) once per pool; the offset is patched into the
 * load when the pool is written and must lie in 0..4095. The kind selects
 * the sink writer, so that stored images can relocate the word:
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
 * The frame-descriptor literal is remembered once written, so that the
 * handler-table writer can patch it (or, once a block flush handed it to
 * the sink, define its symbol).
 */
final class LiteralPool {
    /** After an unconditional branch the pool is dumped when its first literal is this far back. */
    static final int POOL_EASY_REACH = 2000;

    // Made by the first load rather than by a static initialiser, which would put an initialisation
    // test before every call from the back end.
    private static int[] values;
    private static byte[] kinds;
    /** The load's address while pending; the literal's address once written. BackEnd.reserve reads [0]. */
    static int[] positions;
    /** The number of pending literals. */
    static int count;
    /**
     * The code position past which the pending literals must be dumped
     * before the next instruction (the first pending load's address plus
     * the pool's reach, less the instruction's word); the largest int while
     * none is pending. Read by BackEnd's emitInstruction in line: one
     * compare instead of the count, the first load and the reach. No
     * initial value (that would be a static initialiser): before the first
     * clear it is 0 and every word goes through reserve, which tests itself.
     */
    static int dumpAfter;

    private static int descriptorPosition;
    private static int descriptorBits;
    private static int descriptorLabel;

    private LiteralPool() {
    }

    /** No literal pending, no descriptor literal written. */
    static void clear() {
        count = 0;
        dumpAfter = Integer.MAX_VALUE;
        BackEnd.updateWordLimit();
        descriptorPosition = 0;
        descriptorLabel = 0;
    }

    /** ldr rd, [pc, #offset] from a pool entry of this value and kind. */
    static void load(int rd, int value, int kind) {
        if ((rd & ~15) != 0) {
            ArmEncoder.checkRegister(rd);
        }
        if (kind < BackEnd.LITERAL_VALUE || kind > BackEnd.LITERAL_DESCRIPTOR) {
            throw ArmEncoder.bad("literal kind", kind);
        }
        // reserve(8) only where it may act: below the word limit less a word no pool dump is due before
        // the load's word and the one after it, and the fragment cannot overflow.
        if (BackEnd.codePosition + 4 >= BackEnd.wordLimit) {
            BackEnd.reserve(8);
        }
        // ldr rd, [pc, #0], the offset patched by flush; the word made here, rd checked above.
        BackEnd.emitInstruction((ArmEncoder.AL << 28) + (ArmEncoder.LDR << 20) + (ArmEncoder.PC << 16) + (rd << 12)
                + ArmOperand.ADD_OFFSET);
        if (values == null) {
            values = new int[32];
            kinds = new byte[32];
            positions = new int[32];
        }
        if (count == values.length) {
            int size = 2 * count;
            values = BackEnd.grow(values, size);
            positions = BackEnd.grow(positions, size);
            byte[] bigger = new byte[size];
            System.arraycopy(kinds, 0, bigger, 0, count);
            kinds = bigger;
        }
        // The count in a local: the three stores read no count field.
        int n = count;
        values[n] = value;
        kinds[n] = (byte) kind;
        int position = BackEnd.codePosition - 4;
        positions[n] = position;
        if (n == 0) {
            dumpAfter = position + BackEnd.POOL_REACH - 4;
            BackEnd.updateWordLimit();
        }
        count = n + 1;
    }

    /** Writes the pending literals at the code position and patches their loads. */
    static void flush() {
        CodeSink sink = BackEnd.sink();
        // The loads patched in memory when the sink keeps code in place (BackEnd.codeInPlace), without
        // its two calls a literal.
        boolean inPlace = BackEnd.codeInPlace;
        // The lists in locals: the search for an earlier equal literal reads no field.
        int[] vals = values;
        byte[] kindsOf = kinds;
        int[] at = positions;
        for (int i = 0; i < count; i++) {
            int load = at[i];
            int value = vals[i];
            byte kind = kindsOf[i];
            int first = 0;
            while (vals[first] != value || kindsOf[first] != kind) {
                first++;
            }
            int address;
            if (first == i) {
                address = BackEnd.codePosition;
                write(sink, value, kind);
                at[i] = address;
            } else {
                address = at[first];
            }
            int offset = address - load - 8;
            if (offset < 0 || offset > 4095) {
                count = 0;
                dumpAfter = Integer.MAX_VALUE;
                BackEnd.updateWordLimit();
                throw new Error("literal out of reach: offset " + offset);
            }
            if (inPlace) {
                Memory.storeWord(load, Memory.loadWord(load) + offset);
            } else {
                sink.writeWord(load, sink.readWord(load) + offset);
            }
        }
        count = 0;
        dumpAfter = Integer.MAX_VALUE;
        BackEnd.updateWordLimit();
    }

    /** Writes a pool word with the sink writer that records its meaning. */
    private static void write(CodeSink sink, int value, int kind) {
        int address = BackEnd.claimWord();
        switch (kind) {
        case BackEnd.LITERAL_VALUE:
            sink.writeWord(address, value);
            break;
        case BackEnd.LITERAL_OBJECT:
            sink.writeReference(address, value);
            break;
        case BackEnd.LITERAL_CODE:
            sink.writeCodeAddress(address, value, false);
            break;
        case BackEnd.LITERAL_STATIC:
            sink.writeStaticAddress(address, value);
            break;
        case BackEnd.LITERAL_DESCRIPTOR:
            descriptorPosition = address;
            descriptorBits = value;
            descriptorLabel = 0;
            sink.writeWord(address, 0);
            break;
        default:
            throw ArmEncoder.bad("literal kind", kind);
        }
    }

    /** Address of the frame-descriptor literal once written, else 0. */
    static int descriptorLiteral() {
        return descriptorPosition;
    }

    /**
     * Gives the frame-descriptor literal its value: the handler table's
     * address plus the descriptor bits the literal was loaded with.
     */
    static void patchDescriptor(int tableAddress) {
        CodeSink sink = BackEnd.sink();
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

    /** A written descriptor literal below a sink's flush position is handed to the sink as a symbol reference. */
    static void relinkDescriptor(int flush) {
        if (descriptorPosition != 0 && BackEnd.below(descriptorPosition, flush)) {
            descriptorLabel = BackEnd.sink().referenceSymbol(descriptorPosition, 0);
            descriptorPosition = 0;
        }
    }
}
