package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.layout.ObjectLayout;

/**
 * The interface-table node of an invokeinterface, found in line when it is
 * the first node of the receiver's chain (a class that implements one
 * interface, or the first it names); every other receiver calls the
 * runtime's lookup as before, which walks the chain and raises the Error
 * trap from its call here when no node names the interface.
 *
 * <pre>
 * r0 = receiver, r1-r3 = arguments                     (placed for the call)
 * cmp   r0, #1                          only when the receiver may be null: null is ne and cc
 * ldr   lr, [r0, #type block]           (ldrcs after the test)
 * ldr   lr, [lr, #first node]           0 when the class implements nothing (ldrcs)
 * ldr   ip, =interface
 * cmp   lr, #1                          0: ne and cc; a node (word aligned): ne and cs (cmpcs)
 * ldrcs lr, [lr, #node's interface]
 * cmpcs lr, ip
 * blne  RuntimeSupport.lookupInterfaceTable   ip = the node with Z clear; a null
 *                                             receiver: the NullPointerException trap
 * ldreq ip, [r0, #type block]
 * ldreq ip, [ip, #first node]
 * </pre>
 *
 * then the caller's mov lr, pc; ldr pc, [ip, #slot]. Only ip and lr are
 * touched, the arguments stay in place, and the lookup cannot collect or
 * throw but through its traps, so the call's reference map recorded before
 * this sequence covers the lookup's return address too (a call site
 * without an entry of its own has the nearest map below it). A null
 * receiver raises at the lookup's call, inside this bytecode's code, as
 * the separate null check before it did.
 */
final class InterfaceCalls {
    /** The sequence above in words, with its literal and the receiver's test. */
    private static final int WORDS = 11;
    /**
     * What one invokeinterface emits beyond what the code estimate allowed
     * it before this sequence: the old lookup was the literal's load, the
     * literal and the bl (three words), with a null test of two words when
     * the receiver might be null; the most is without the test.
     */
    static final int EXCESS_BYTES = (WORDS - 1 - 3) * 4;

    private InterfaceCalls() {
    }

    /** ip = the receiver's interface-table node of cls, the receiver in r0. */
    static void emitLookup(int cls, boolean mayBeNull) {
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        int r0 = ArmEncoder.R0;
        // The sequence and the call after it stay in one piece, with no pool between.
        BackEnd.reserve((WORDS + 3) * 4);
        int first = ArmEncoder.AL;
        if (mayBeNull) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, r0, 1);
            first = ArmEncoder.HS;
        }
        load(first, lr, r0, ObjectLayout.TYPE_BLOCK);
        load(first, lr, lr, ObjectLayout.TB_INTERFACE_TABLE);
        BackEnd.loadLiteral(ip, cls, BackEnd.LITERAL_OBJECT);
        ArmAssembler.dataImmediate(first, ArmEncoder.CMP, 0, lr, 1);
        load(ArmEncoder.HS, lr, lr, ObjectLayout.ITABLE_NODE_INTERFACE);
        ArmAssembler.dataRegister(ArmEncoder.HS, ArmEncoder.CMP, 0, lr, ip);
        CompiledFrame.callEntry(ArmEncoder.NE, RuntimeEntries.LOOKUP_INTERFACE_TABLE);
        load(ArmEncoder.EQ, ip, r0, ObjectLayout.TYPE_BLOCK);
        load(ArmEncoder.EQ, ip, ip, ObjectLayout.TB_INTERFACE_TABLE);
    }

    /** ldr<condition> rd, [rn, #offset]. */
    private static void load(int condition, int rd, int rn, int offset) {
        int word = ArmEncoder.loadStore(ArmEncoder.LDR, rd, rn, ArmOperand.offset(offset));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | condition << 28);
    }
}
