package com.torv.vm.threads;

import com.torv.vm.heap.Compactor;
import com.torv.vm.heap.StackRoots;
import java.util.HashMap;
import java.util.Map;

/**
 * Host version of the thread switch. Each host test plays every green
 * thread on the JDK's one thread: a switch makes the scheduling decision at
 * once; then, while the scheduler has dispatched some other thread that has
 * a behaviour, that behaviour runs as that thread (it ends by blocking,
 * sleeping, rescheduling or exiting, which switches again), until the
 * thread that switched is dispatched again and its switch returns. A
 * dispatched thread without a behaviour ends the play (the switch returns
 * with that thread current).
 */
public final class ThreadContext {
    /** The saved-context value every switched-out thread gets. */
    static final int SAVED = 0x00C0FFEE & ~3;
    private static final int MAX_STEPS = 10000;
    /** The saved block's shape, as the real thread switch writes it. */
    public static final int BLOCK_WORDS = 10;
    public static final int SAVED_FP = 28;
    public static final int SAVED_PC = 36;

    /** What each thread does when it is dispatched. */
    static final Map<ThreadRecord, Runnable> behaviour = new HashMap<>();
    static int switches;
    static int switchRequest;
    private static boolean playing;

    public static void reset() {
        behaviour.clear();
        runningBlock = 0;
        switches = 0;
        playing = false;
    }

    static void switchThread() {
        ThreadRecord origin = Scheduler.current;
        switches++;
        Scheduler.contextSaved(SAVED);
        if (playing) {
            return;
        }
        playing = true;
        try {
            for (int steps = 0; Scheduler.current != origin; steps++) {
                Runnable step = behaviour.get(Scheduler.current);
                if (step == null) {
                    return;
                }
                if (steps == MAX_STEPS) {
                    throw new AssertionError("the threads never gave control back");
                }
                step.run();
            }
        } finally {
            playing = false;
        }
    }

    /** Resuming is only the decision's end on the host. */
    public static void resume(int savedContext) {
    }

    static int newThreadContext(int stackTop, int javaLimit) {
        return stackTop - 40;
    }

    /** Assembler addresses the stack walk tells apart from compiled call sites. */
    static final int PREEMPTION_RESUME = 0x00E00010;
    static final int ENTRY_CODE_START = 0x00E00100;
    static final int ENTRY_CODE_END = 0x00E00200;
    /** The block markStacks "saves" for the running thread; 0 marks no stacks. */
    static int runningBlock;

    public static void markStacks() {
        if (runningBlock != 0) {
            StackRoots.markSaved(runningBlock);
        }
    }

    /** The compactor walks the same block; with no threads in the table nothing of it is read. */
    public static void compactStacks() {
        Compactor.compactSaved(runningBlock);
    }

    public static int preemptionResumeAddress() {
        return PREEMPTION_RESUME;
    }

    public static int entryCodeStart() {
        return ENTRY_CODE_START;
    }

    public static int helperFramesStart() {
        return 0;
    }

    public static int helperFramesEnd() {
        return 0;
    }

    public static int entryCodeEnd() {
        return ENTRY_CODE_END;
    }

    static int switchRequestAddress() {
        return SchedulerFixture.SWITCH_REQUEST;
    }

    private ThreadContext() {
    }
}
