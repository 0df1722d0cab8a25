package com.torv.vm;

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
final class ThreadContext {
    /** The saved-context value every switched-out thread gets. */
    static final int SAVED = 0x00C0FFEE & ~3;
    private static final int MAX_STEPS = 10000;

    /** What each thread does when it is dispatched. */
    static final Map<ThreadRecord, Runnable> behaviour = new HashMap<>();
    static int switches;
    static int switchRequest;
    private static boolean playing;

    static void reset() {
        behaviour.clear();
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
    static void resume(int savedContext) {
    }

    static int newThreadContext(int stackTop, int javaLimit) {
        return stackTop - 40;
    }

    static int switchRequestAddress() {
        return SchedulerFixture.SWITCH_REQUEST;
    }

    private ThreadContext() {
    }
}
