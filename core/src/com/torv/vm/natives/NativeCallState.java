package com.torv.vm.natives;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The machine-level state block that the assembler entries share with Java
 * (words at RuntimeSupport.stateAddress), and the native call-state
 * records kept in the call-state area: each record holds the link to the
 * previous record, an unused word, the saved r4-r9, fp, sp and return
 * address of the Java code running under it, then native roots. The
 * current-record word names a record's first register word; the bottom
 * pseudo-record starts one word into the area and has a saved fp of 0.
 * Both layouts are drawn in RuntimeLayout.
 */
public final class NativeCallState implements Uninterruptible {
    static final int TOP = RuntimeLayout.STATE_CALL_STATE_TOP;
    static final int LIMIT = RuntimeLayout.STATE_CALL_STATE_LIMIT;
    public static final int CURRENT = RuntimeLayout.STATE_CALL_STATE_CURRENT;
    static final int BASE = RuntimeLayout.STATE_CALL_STATE_BASE;
    public static final int FULL_LIMIT = RuntimeLayout.STATE_FULL_LIMIT;
    public static final int JAVA_LIMIT = RuntimeLayout.STATE_JAVA_LIMIT;
    static final int HOST_STACK_SIZE = RuntimeLayout.STATE_HOST_STACK_SIZE;
    public static final int RESERVE_COUNT = RuntimeLayout.STATE_RESERVE_COUNT;
    public static final int NATIVE_ARGS = RuntimeLayout.STATE_NATIVE_ARGS;
    static final int HOST_STACK_TOP = RuntimeLayout.STATE_HOST_STACK_TOP;
    /** A word the compactor threads while it stands in for a reference kept in an int variable. */
    public static final int COMPACTOR_ROOT_CELL = RuntimeLayout.STATE_COMPACTOR_ROOT_CELL;

    /** Record words, from the first register word. */
    public static final int SAVED_R4 = RuntimeLayout.CALL_RECORD_SAVED_R4;
    public static final int SAVED_FP = RuntimeLayout.CALL_RECORD_SAVED_FP;
    public static final int SAVED_SP = RuntimeLayout.CALL_RECORD_SAVED_SP;
    public static final int SAVED_LR = RuntimeLayout.CALL_RECORD_SAVED_LR;
    static final int RECORD_WORDS = RuntimeLayout.CALL_RECORD_REGISTER_WORDS;

    private static int state;

    public static int state() {
        if (state == 0) {
            state = RuntimeSupport.stateAddress();
        }
        return state;
    }

    public static int word(int offset) {
        return Memory.loadWord(state() + offset);
    }

    public static void setWord(int offset, int value) {
        Memory.storeWord(state() + offset, value);
    }

    /**
     * An exception crossing natives into the Java code of the given record
     * ends a generated native's move to the host stack made from that code:
     * the full limit before the move is in force again.
     */
    public static void endHostStackMove(int record) {
        if (record != 0 && word(RuntimeLayout.STATE_NATIVE_SWITCH_RECORD) == record) {
            setWord(FULL_LIMIT, word(RuntimeLayout.STATE_NATIVE_SWITCH_LIMIT));
            setWord(RuntimeLayout.STATE_NATIVE_SWITCH_RECORD, 0);
        }
    }

    /** The bottom pseudo-record: a link to it ends the chain. */
    public static int bottom() {
        return word(BASE) + RuntimeLayout.CALL_STATE_BOTTOM;
    }

    /**
     * Drops the current record (an upcall's Java code is abandoned) and
     * answers the record below it, whose registers are those of the Java
     * code that called native code; 0 when there is none.
     */
    public static int popRecord() {
        int current = word(CURRENT);
        if (current == 0 || current == bottom()) {
            return 0;
        }
        int top = current - RuntimeLayout.CALL_RECORD_HEADER;
        int link = Memory.loadWord(top);
        setWord(TOP, top);
        setWord(CURRENT, link);
        return link;
    }

    /** The record below the given one, or 0 below the bottom. */
    public static int olderRecord(int record) {
        if (record == 0 || record == bottom()) {
            return 0;
        }
        return Memory.loadWord(record - RuntimeLayout.CALL_RECORD_HEADER);
    }

    private NativeCallState() {
    }
}
