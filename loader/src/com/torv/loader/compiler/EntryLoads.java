package com.torv.loader.compiler;

import com.torv.loader.arm.ArmEncoder;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The load form of a conditional call to a runtime entry that compiled code
 * rarely takes (the traps, the prologues' stack checks, the preemption
 * entry): ldr<cond> rN, [rN, -rN] instead of bl<cond> entry. A conditional
 * branch ends qemu's translation block even when it is not taken; the load
 * does not. When its condition holds the load reads address 0 and faults,
 * and the runtime's fault handler enters the entry with lr = the load's
 * address + 4, exactly as the call would have: the same return address, the
 * same map at return, the same unwinding. The register N names the entry
 * (RuntimeLayout's ENTRY_LOAD_ constants, which the handler reads too).
 *
 * The load needs no relocation and no veneer, wherever the code lands.
 */
public final class EntryLoads {
    private EntryLoads() {
    }

    /** The register naming an entry that has a load form, else -1. */
    public static int register(int entry) {
        switch (entry) {
        case RuntimeEntries.TRAP_NULL_POINTER: return RuntimeLayout.ENTRY_LOAD_NULL_POINTER;
        case RuntimeEntries.TRAP_ARRAY_INDEX: return RuntimeLayout.ENTRY_LOAD_ARRAY_INDEX;
        case RuntimeEntries.TRAP_CLASS_CAST: return RuntimeLayout.ENTRY_LOAD_CLASS_CAST;
        case RuntimeEntries.TRAP_ARITHMETIC: return RuntimeLayout.ENTRY_LOAD_ARITHMETIC;
        case RuntimeEntries.CHECK_STACK_LIMIT: return RuntimeLayout.ENTRY_LOAD_STACK_LIMIT;
        case RuntimeEntries.CHECK_FRAME_STACK_LIMIT: return RuntimeLayout.ENTRY_LOAD_FRAME_STACK_LIMIT;
        case RuntimeEntries.CHECK_STACK_OR_SWITCH: return RuntimeLayout.ENTRY_LOAD_STACK_OR_SWITCH;
        case RuntimeEntries.PREEMPTION_ENTRY: return RuntimeLayout.ENTRY_LOAD_PREEMPTION;
        default: return -1;
        }
    }

    /** The entry a register names, else -1. */
    static int entryOfRegister(int register) {
        switch (register) {
        case RuntimeLayout.ENTRY_LOAD_NULL_POINTER: return RuntimeEntries.TRAP_NULL_POINTER;
        case RuntimeLayout.ENTRY_LOAD_ARRAY_INDEX: return RuntimeEntries.TRAP_ARRAY_INDEX;
        case RuntimeLayout.ENTRY_LOAD_CLASS_CAST: return RuntimeEntries.TRAP_CLASS_CAST;
        case RuntimeLayout.ENTRY_LOAD_ARITHMETIC: return RuntimeEntries.TRAP_ARITHMETIC;
        case RuntimeLayout.ENTRY_LOAD_STACK_LIMIT: return RuntimeEntries.CHECK_STACK_LIMIT;
        case RuntimeLayout.ENTRY_LOAD_FRAME_STACK_LIMIT: return RuntimeEntries.CHECK_FRAME_STACK_LIMIT;
        case RuntimeLayout.ENTRY_LOAD_STACK_OR_SWITCH: return RuntimeEntries.CHECK_STACK_OR_SWITCH;
        case RuntimeLayout.ENTRY_LOAD_PREEMPTION: return RuntimeEntries.PREEMPTION_ENTRY;
        default: return -1;
        }
    }

    /** ldr<condition> rN, [rN, -rN] for an entry with a load form; condition is not AL. */
    public static int word(int condition, int entry) {
        int n = register(entry);
        if (n < 0 || condition < 0 || condition >= ArmEncoder.AL) {
            throw new IllegalArgumentException("no load form for entry " + entry + " under condition " + condition);
        }
        return condition << 28 | RuntimeLayout.ENTRY_LOAD_WORD + n * RuntimeLayout.ENTRY_LOAD_REGISTER_STEP;
    }

    /**
     * Whether an instruction word is a back edge's poll, ldr lr, [rN] with N
     * one of RuntimeLayout.POLL_LOAD_BASES (see CompiledFrame.poll): the
     * only word the fault handler lets fault in the poll page.
     */
    public static boolean isPoll(int word) {
        int n = (word >>> 16) & 15;
        return (word & ~0x000F0000) == RuntimeLayout.POLL_LOAD_WORD && (RuntimeLayout.POLL_LOAD_BASES >>> n & 1) != 0;
    }

    /** The entry an instruction word enters as a load form, else -1 (any other word, an unconditional one included). */
    public static int entryOf(int word) {
        int condition = word >>> 28;
        if (condition >= ArmEncoder.AL) {
            return -1;
        }
        int n = (word >>> 12) & 15;
        if ((word & 0x0FFFFFFF) != RuntimeLayout.ENTRY_LOAD_WORD + n * RuntimeLayout.ENTRY_LOAD_REGISTER_STEP) {
            return -1;
        }
        return entryOfRegister(n);
    }
}
