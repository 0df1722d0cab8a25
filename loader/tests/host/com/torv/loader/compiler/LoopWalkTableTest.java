package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.torv.loader.classfile.Bytecodes;
import org.junit.Test;

/**
 * The loop finder's table of opcodes against what its walk must see: the
 * lengths are Bytecodes', and every instruction the walk takes without a
 * look (a table entry below 8) has a fixed length and nothing to note.
 */
public class LoopWalkTableTest {
    /**
     * Opcodes the walk must look at: stores that may write local 0 (those with an index byte, the short
     * forms of local 0), aastore, branches, switches, invokes, new, monitors, jsr, ret, wide.
     */
    private static boolean mustLookAt(int op) {
        return op >= 0x36 && op <= 0x3a || op >= 0x3b && op <= 0x4e && (op - 0x3b) % 4 == 0 || op == Bytecodes.AASTORE || op >= 0x99 && op <= 0xa9
                || op == Bytecodes.TABLESWITCH || op == Bytecodes.LOOKUPSWITCH || op >= 0xb6 && op <= 0xb9 || op == Bytecodes.NEW
                || op == Bytecodes.MONITORENTER || op == Bytecodes.MONITOREXIT || op == Bytecodes.WIDE
                || op == 0xc6 || op == 0xc7 || op == Bytecodes.GOTO_W || op == Bytecodes.JSR_W;
    }

    /** Opcodes the look notes more of than their excess: stores, branches, switches, invokes, jsr, ret, wide. */
    private static boolean notedBeyondExcess(int op) {
        return mustLookAt(op) && op != Bytecodes.AASTORE && op != Bytecodes.NEW && op != Bytecodes.MONITORENTER
                && op != Bytecodes.MONITOREXIT;
    }

    @Test
    public void onlyInstructionsWithNothingButTheirExcessToNoteAreNotedByTheWalkItself() {
        for (int op = 0; op < 256; op++) {
            String at = "opcode 0x" + Integer.toHexString(op);
            if (notedBeyondExcess(op)) {
                assertTrue(at + " is noted without a look", !LoopRegions.excessOnly(op));
            }
        }
        // The expansions the walk notes itself.
        for (int op : new int[] {Bytecodes.AASTORE, 0x61, 0x6c, 0x70, 0x94, Bytecodes.NEW, Bytecodes.MONITORENTER}) {
            assertTrue("opcode 0x" + Integer.toHexString(op), LoopRegions.excessOnly(op));
        }
    }

    @Test
    public void theTableHoldsTheLengthsAndMarksEveryInstructionWithSomethingToNote() {
        assertEquals(256, LoopRegions.WALK.length());
        for (int op = 0; op < 256; op++) {
            int entry = LoopRegions.WALK.charAt(op) - '0';
            String at = "opcode 0x" + Integer.toHexString(op);
            assertTrue(at, entry >= 0 && entry < 16);
            assertEquals(at, Bytecodes.LENGTH.charAt(op) - '0', entry & 7);
            boolean looked = entry >= 8;
            if (mustLookAt(op) || LoopRegions.excessBytes(op) != 0 || (entry & 7) == 0) {
                assertTrue(at + " is taken without a look", looked);
            }
        }
    }
}
