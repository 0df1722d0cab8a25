package com.torv.vm.natives;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;

/**
 * A native call-state area of its own for each thread, so that a thread
 * switched out inside Java that a native called keeps its records and
 * roots while other threads call natives. An area is a pinned int array:
 * the words base, limit, saved top and saved current record, then (for a
 * thread's own area) the 256 bytes of records. Making an area current
 * saves the globals of the area it replaces and installs its own; the
 * host's area describes the runtime's static one.
 */
public final class NativeCallStateArea implements Uninterruptible {
    private static final int BASE = 0;
    private static final int LIMIT = 4;
    private static final int SAVED_TOP = 8;
    private static final int SAVED_CURRENT = 12;
    private static final int HEADER_WORDS = 4;
    private static final int AREA_WORDS = RuntimeLayout.CALL_STATE_AREA_SIZE / 4;

    /** A fresh area holding only its bottom pseudo-record (saved fp 0), as the VM's first area starts. */
    public static Object create() {
        Heap.pinNextAllocation();
        int[] area = new int[HEADER_WORDS + AREA_WORDS];
        int words = header(area);
        int base = words + 4 * HEADER_WORDS;
        Memory.storeWord(words + BASE, base);
        Memory.storeWord(words + LIMIT, base + RuntimeLayout.CALL_STATE_AREA_SIZE);
        Memory.storeWord(words + SAVED_CURRENT, base + RuntimeLayout.CALL_STATE_BOTTOM);
        Memory.storeWord(words + SAVED_TOP, base + RuntimeLayout.CALL_STATE_BOTTOM + RuntimeLayout.CALL_RECORD_ROOTS);
        return area;
    }

    /** The area now current (the runtime's static one at VM start), to be saved into when another is made current. */
    public static Object adoptCurrent() {
        Heap.pinNextAllocation();
        int[] area = new int[HEADER_WORDS];
        int words = header(area);
        Memory.storeWord(words + BASE, NativeCallState.word(NativeCallState.BASE));
        Memory.storeWord(words + LIMIT, NativeCallState.word(NativeCallState.LIMIT));
        return area;
    }

    /** Saves the globals into the outgoing area and makes the incoming one current; either may be null (no change). */
    public static void switchAreas(Object outgoing, Object incoming) {
        if (incoming == null || incoming == outgoing) {
            return;
        }
        if (outgoing != null) {
            int out = header(outgoing);
            Memory.storeWord(out + SAVED_TOP, NativeCallState.word(NativeCallState.TOP));
            Memory.storeWord(out + SAVED_CURRENT, NativeCallState.word(NativeCallState.CURRENT));
        }
        int in = header(incoming);
        NativeCallState.setWord(NativeCallState.BASE, Memory.loadWord(in + BASE));
        NativeCallState.setWord(NativeCallState.LIMIT, Memory.loadWord(in + LIMIT));
        NativeCallState.setWord(NativeCallState.TOP, Memory.loadWord(in + SAVED_TOP));
        NativeCallState.setWord(NativeCallState.CURRENT, Memory.loadWord(in + SAVED_CURRENT));
    }

    /** The current record of a switched-out area. */
    public static int savedCurrent(Object area) {
        return Memory.loadWord(header(area) + SAVED_CURRENT);
    }

    /** The bottom pseudo-record of an area: a link to it ends the chain. */
    public static int bottom(Object area) {
        return Memory.loadWord(header(area) + BASE) + RuntimeLayout.CALL_STATE_BOTTOM;
    }

    /** The record below the given one in an area, or 0 below its bottom. */
    public static int olderRecord(Object area, int record) {
        if (record == 0 || record == bottom(area)) {
            return 0;
        }
        return Memory.loadWord(record - RuntimeLayout.CALL_RECORD_HEADER);
    }

    private static int header(Object area) {
        return Memory.addressOf(area) + ObjectLayout.ARRAY_ELEMENTS;
    }

    private NativeCallStateArea() {
    }
}
