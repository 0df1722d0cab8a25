package com.torv.vm.stacks;

import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.natives.RuntimeSupport;

/**
 * The running thread's stack limits and the 512-byte reserve below its full
 * limit that lets the runtime's exception paths run when compiled code has
 * used up its stack. The limits live in the shared state block; the
 * stack-limit register is loaded whenever they change.
 */
public final class Stacks implements Uninterruptible {
    static final int RESERVE = RuntimeLayout.STACK_RESERVE;

    /** Lowers the limits by the reserve on the first borrow. */
    public static void borrowReserve() {
        int count = NativeCallState.word(NativeCallState.RESERVE_COUNT);
        if (count == 0) {
            int limit = RuntimeSupport.stackLimit();
            if (limit == 0) {
                VMControl.fatalError("useRuntimeReservedStackSpace when stackLimit is 0", null);
            }
            shift(-RESERVE);
            RuntimeSupport.setStackLimit(limit - RESERVE);
        }
        NativeCallState.setWord(NativeCallState.RESERVE_COUNT, count + 1);
    }

    /** Gives a borrow back; the last one raises the limits again. */
    public static void releaseReserve() {
        int count = NativeCallState.word(NativeCallState.RESERVE_COUNT) - 1;
        if (count < 0) {
            return;
        }
        NativeCallState.setWord(NativeCallState.RESERVE_COUNT, count);
        if (count == 0) {
            shift(RESERVE);
            RuntimeSupport.setStackLimit(RuntimeSupport.stackLimit() + RESERVE);
        }
    }

    private static void shift(int delta) {
        NativeCallState.setWord(NativeCallState.FULL_LIMIT, NativeCallState.word(NativeCallState.FULL_LIMIT) + delta);
        int java = NativeCallState.word(NativeCallState.JAVA_LIMIT);
        if (java != 0) {
            NativeCallState.setWord(NativeCallState.JAVA_LIMIT, java + delta);
        }
    }

    /** Java code that native code had called is abandoned: back to the limit of plain Java code. */
    static void restoreJavaLimit() {
        int java = NativeCallState.word(NativeCallState.JAVA_LIMIT);
        RuntimeSupport.setStackLimit(java != 0 ? java : NativeCallState.word(NativeCallState.FULL_LIMIT));
    }

    /** At a thread switch: the limits of the thread about to run (javaLimit 0 for the host thread). */
    public static void install(int fullLimit, int javaLimit) {
        NativeCallState.setWord(NativeCallState.FULL_LIMIT, fullLimit);
        NativeCallState.setWord(NativeCallState.JAVA_LIMIT, javaLimit);
    }

    private Stacks() {
    }
}
