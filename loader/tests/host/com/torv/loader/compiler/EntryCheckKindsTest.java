package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

/**
 * The entry check's table of instruction kinds against the rule it stands
 * for: which instructions are simple (no call, no helper but a trap), and
 * which of those may trap.
 */
public class EntryCheckKindsTest {
    private static boolean simple(int op) {
        if (op <= 0x11 || op >= 0x15 && op <= 0x35) {
            return true;
        }
        if (op >= 0x36 && op <= 0x56) {
            return op != 0x53;
        }
        switch (op) {
            case 0x57: case 0x59: case 0x60: case 0x64: case 0x68: case 0x74: case 0x78: case 0x7a: case 0x7c:
            case 0x7e: case 0x80: case 0x82: case 0x84: case 0x91: case 0x92: case 0x93: case 0xb2: case 0xb4:
            case 0xbe: case 0xc6: case 0xc7:
                return true;
            default:
                return op >= 0x99 && op <= 0xa7 || op >= 0xac && op <= 0xb1;
        }
    }

    private static boolean mayTrap(int op) {
        return op >= 0x2e && op <= 0x35 || op >= 0x4f && op <= 0x56 || op == 0xb2 || op == 0xbe;
    }

    @Test
    public void everyOpcodeHasTheKindOfItsRule() {
        assertEquals(256, EntryCheckPoint.KINDS.length());
        for (int op = 0; op < 256; op++) {
            char expected = !simple(op) ? '0' : op == 0xb4 ? '3' : mayTrap(op) ? '1' : '2';
            assertEquals("opcode 0x" + Integer.toHexString(op), expected, EntryCheckPoint.KINDS.charAt(op));
        }
    }
}
