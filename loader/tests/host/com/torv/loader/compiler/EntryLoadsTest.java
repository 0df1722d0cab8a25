package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import org.junit.Test;

/**
 * The load forms of conditional entry calls and their decoding, which the
 * runtime's fault handler and the host machine share: every entry with a
 * load form comes back from its word under every condition, and no other
 * word names an entry; and the words of the back edges' polls.
 */
public class EntryLoadsTest {
    private static final int[] WITH_LOAD_FORM = {
        RuntimeEntries.TRAP_NULL_POINTER, RuntimeEntries.TRAP_ARRAY_INDEX, RuntimeEntries.TRAP_CLASS_CAST,
        RuntimeEntries.TRAP_ARITHMETIC, RuntimeEntries.CHECK_STACK_LIMIT, RuntimeEntries.CHECK_FRAME_STACK_LIMIT,
        RuntimeEntries.CHECK_STACK_OR_SWITCH, RuntimeEntries.PREEMPTION_ENTRY,
    };

    @Test
    public void everyLoadFormNamesItsEntryUnderEveryCondition() {
        for (int entry : WITH_LOAD_FORM) {
            for (int condition = ArmEncoder.EQ; condition < ArmEncoder.AL; condition++) {
                int word = EntryLoads.word(condition, entry);
                assertEquals(RuntimeEntries.name(entry), entry, EntryLoads.entryOf(word));
                assertEquals(condition, word >>> 28);
            }
        }
    }

    @Test
    public void otherWordsNameNoEntry() {
        int nullLoad = EntryLoads.word(ArmEncoder.EQ, RuntimeEntries.TRAP_NULL_POINTER) & 0x0FFFFFFF;
        // The load unconditional, and in the unconditional space.
        assertEquals(-1, EntryLoads.entryOf(ArmEncoder.AL << 28 | nullLoad));
        assertEquals(-1, EntryLoads.entryOf(0xF0000000 | nullLoad));
        int[] bodies = {
            // ldr r0, [r1, -r1]; ldr r0, [r0, +r0]; str r0, [r0, -r0]; ldrb r0, [r0, -r0]
            ArmEncoder.loadStore(ArmEncoder.LDR, ArmEncoder.R0, ArmEncoder.R1, ArmOperand.registerOffset(ArmEncoder.R1, false)),
            ArmEncoder.loadStore(ArmEncoder.LDR, ArmEncoder.R0, ArmEncoder.R0, ArmOperand.registerOffset(ArmEncoder.R0, true)),
            ArmEncoder.loadStore(ArmEncoder.STR, ArmEncoder.R0, ArmEncoder.R0, ArmOperand.registerOffset(ArmEncoder.R0, false)),
            ArmEncoder.loadStore(ArmEncoder.LDRB, ArmEncoder.R0, ArmEncoder.R0, ArmOperand.registerOffset(ArmEncoder.R0, false)),
            // A register that names no entry: ldr r8, [r8, -r8].
            ArmEncoder.loadStore(ArmEncoder.LDR, ArmEncoder.R8, ArmEncoder.R8, ArmOperand.registerOffset(ArmEncoder.R8, false)),
            // bl and a plain ldr r0, [r0].
            0x0B000010, ArmEncoder.loadStore(ArmEncoder.LDR, ArmEncoder.R0, ArmEncoder.R0, ArmOperand.offset(0)),
        };
        for (int body : bodies) {
            for (int condition : new int[] {ArmEncoder.EQ, ArmEncoder.HI}) {
                int word = condition << 28 | (body & 0x0FFFFFFF);
                assertEquals(Integer.toHexString(word), -1, EntryLoads.entryOf(word));
            }
        }
    }

    /** ldr rd, [rn, #offset] under condition. */
    private static int load(int condition, int op, int rd, int rn, int offset) {
        return condition << 28 | (ArmEncoder.loadStore(op, rd, rn, ArmOperand.offset(offset)) & 0x0FFFFFFF);
    }

    /** The polls are ldr lr, [rN] through a home or lr, unconditional, and nothing else. */
    @Test
    public void pollsAreExactlyTheLoadsIntoLrThroughAHomeOrLr() {
        int al = ArmEncoder.AL;
        for (int base : new int[] {ArmEncoder.R4, ArmEncoder.R5, ArmEncoder.R6, ArmEncoder.R7, ArmEncoder.R8,
                ArmEncoder.R9, ArmEncoder.LR}) {
            assertTrue("base r" + base, EntryLoads.isPoll(load(al, ArmEncoder.LDR, ArmEncoder.LR, base, 0)));
        }
        int lr = ArmEncoder.LR;
        int[] others = {
            load(al, ArmEncoder.LDR, lr, ArmEncoder.R0, 0),     // a scratch base
            load(al, ArmEncoder.LDR, lr, ArmEncoder.R3, 0),
            load(al, ArmEncoder.LDR, lr, ArmEncoder.SL, 0),     // the stack limit
            load(al, ArmEncoder.LDR, lr, ArmEncoder.SP, 0),
            load(al, ArmEncoder.LDR, ArmEncoder.R0, ArmEncoder.R9, 0),  // another destination
            load(ArmEncoder.NE, ArmEncoder.LDR, lr, ArmEncoder.R9, 0),  // conditional
            load(al, ArmEncoder.LDR, lr, ArmEncoder.R9, 4),     // an offset
            load(al, ArmEncoder.LDR, lr, ArmEncoder.R9, -8),    // the switch request's word through the home
            load(al, ArmEncoder.LDRB, lr, ArmEncoder.R9, 0),
            load(al, ArmEncoder.STR, lr, ArmEncoder.R9, 0),
            EntryLoads.word(ArmEncoder.NE, RuntimeEntries.PREEMPTION_ENTRY),
        };
        for (int word : others) {
            assertFalse(Integer.toHexString(word), EntryLoads.isPoll(word));
        }
    }

    @Test
    public void unconditionalCallsAndEntriesWithoutALoadFormAreRefused() {
        assertThrows(IllegalArgumentException.class,
                () -> EntryLoads.word(ArmEncoder.AL, RuntimeEntries.TRAP_NULL_POINTER));
        assertThrows(IllegalArgumentException.class, () -> EntryLoads.word(ArmEncoder.NE, RuntimeEntries.ALLOC_OBJECT));
    }
}
