package com.torv.vm;

/**
 * The machine-level state block that the assembler entries share with Java
 * (words at RuntimeSupport.stateAddress), and the native call-state
 * records kept in the call-state area: each record holds the link to the
 * previous record, an unused word, the saved r4-r9, fp, sp and return
 * address of the Java code running under it, then native roots. The
 * current-record word names a record's first register word; the bottom
 * pseudo-record starts one word into the area and has a saved fp of 0.
 */
final class NativeCallState implements Uninterruptible {
    static final int TOP = 0;
    static final int LIMIT = 4;
    static final int CURRENT = 8;
    static final int BASE = 12;
    static final int FULL_LIMIT = 16;
    static final int JAVA_LIMIT = 20;
    static final int HOST_STACK_SIZE = 24;
    static final int RESERVE_COUNT = 28;
    static final int NATIVE_ARGS = 32;
    static final int HOST_STACK_TOP = 36;
    /** A word the compactor threads while it stands in for a reference kept in an int variable. */
    static final int COMPACTOR_ROOT_CELL = 40;

    /** Record words, from the first register word. */
    static final int SAVED_R4 = 0;
    static final int SAVED_FP = 24;
    static final int SAVED_SP = 28;
    static final int SAVED_LR = 32;
    static final int RECORD_WORDS = 9;

    private static int state;

    static int state() {
        if (state == 0) {
            state = RuntimeSupport.stateAddress();
        }
        return state;
    }

    static int word(int offset) {
        return Memory.loadWord(state() + offset);
    }

    static void setWord(int offset, int value) {
        Memory.storeWord(state() + offset, value);
    }

    /** The bottom pseudo-record: a link to it ends the chain. */
    static int bottom() {
        return word(BASE) + 4;
    }

    /**
     * Drops the current record (an upcall's Java code is abandoned) and
     * answers the record below it, whose registers are those of the Java
     * code that called native code; 0 when there is none.
     */
    static int popRecord() {
        int current = word(CURRENT);
        if (current == 0 || current == bottom()) {
            return 0;
        }
        int top = current - 8;
        int link = Memory.loadWord(top);
        setWord(TOP, top);
        setWord(CURRENT, link);
        return link;
    }

    /** The record below the given one, or 0 below the bottom. */
    static int olderRecord(int record) {
        if (record == 0 || record == bottom()) {
            return 0;
        }
        return Memory.loadWord(record - 8);
    }

    private NativeCallState() {
    }
}
