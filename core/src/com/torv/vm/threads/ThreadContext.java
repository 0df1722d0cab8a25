package com.torv.vm.threads;

import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The machine side of green threads: saving and resuming a thread's
 * registers on its own stack, and the first context of a new thread. The
 * saved block holds, lowest address first, r4, r5, r6, r7, r8, r9, the
 * stack-limit register, the frame pointer, ip and the resume address.
 */
public final class ThreadContext implements Uninterruptible {
    /** Words in a saved block. */
    public static final int BLOCK_WORDS = RuntimeLayout.CONTEXT_WORDS;
    /** Byte offset of the saved stack-limit register in a block. */
    public static final int SAVED_SL = RuntimeLayout.CONTEXT_SAVED_SL;
    /** Byte offset of the saved frame pointer in a block. */
    public static final int SAVED_FP = RuntimeLayout.CONTEXT_SAVED_FP;
    /** Byte offset of the resume address in a block. */
    public static final int SAVED_PC = RuntimeLayout.CONTEXT_RESUME;

    /**
     * Saves the running thread's context on its stack and calls
     * Scheduler.contextSaved with the block's address, which never returns;
     * returns when the thread is resumed.
     */
    static native void switchThread();

    /** Resumes the thread whose block is at savedContext; never returns. */
    public static native void resume(int savedContext);

    /**
     * Writes the first block of a new thread below stackTop: registers 0,
     * the stack limit javaLimit, frame pointer 0, resuming at the start
     * routine, which calls ThreadRecord.threadEntry. Returns the block's address.
     */
    static native int newThreadContext(int stackTop, int javaLimit);

    /**
     * Saves the running thread's context on its stack and calls
     * StackGrowth.moveSaved with the block's address, which copies the
     * stack and resumes the copy: returns on the new stack.
     */
    public static native void moveStack();

    /**
     * Saves the running thread's context on its stack as at a switch and
     * calls StackRoots.markSaved with the block's address; returns into the
     * context when the marking is done.
     */
    public static native void markStacks();

    /**
     * Saves the running thread's context on its stack as at a switch and
     * calls Compactor.compactSaved with the block's address; returns into
     * the context, whose registers the compaction may have rewritten.
     */
    public static native void compactStacks();

    /** The resume address of a context saved by preemptionEntry (not a call site of compiled code). */
    public static native int preemptionResumeAddress();

    /**
     * The code of the throw entries and stack checks, which call Java
     * methods that return into it: the first address, and the address just
     * after the last.
     */
    public static native int entryCodeStart();

    public static native int entryCodeEnd();

    /** The bounds of the arithmetic helpers that build frames of their own (no references in them). */
    public static native int helperFramesStart();

    public static native int helperFramesEnd();

    /** The address of the thread-switch request word that preemption points read. */
    static native int switchRequestAddress();

    private ThreadContext() {
    }
}
