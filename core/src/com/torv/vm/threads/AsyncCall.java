package com.torv.vm.threads;

import com.torv.vm.Memory;
import com.torv.vm.boot.VMControl;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The loop protocol of blocking natives: Java calls such a native while
 * shouldCall answers true, and the native's record (in the thread's wait
 * object) says whether it answered, wants to wait for a signal or a
 * time-out, or wants to run again at once.
 */
public final class AsyncCall {
    static final int IDLE = RuntimeLayout.ASYNC_IDLE;
    static final int WAIT = RuntimeLayout.ASYNC_WAIT;
    static final int FIRST_CALL = RuntimeLayout.ASYNC_FIRST_CALL;
    static final int SIGNALLED = RuntimeLayout.ASYNC_SIGNALLED;
    static final int TIMED_OUT = RuntimeLayout.ASYNC_TIMED_OUT;
    static final int CALL_AGAIN = RuntimeLayout.ASYNC_CALL_AGAIN;
    static final int DATA_SIZE = RuntimeLayout.ASYNC_DATA_SIZE;

    private static int lastId;

    /** The next id for a native-backed object, from 1. */
    public static int nextId() {
        return ++lastId;
    }

    /** The loop guard of a blocking native: true to call it (again), false when its last answer stands. */
    public static boolean shouldCall() {
        NativeWaitObject w = ThreadRecord.getWaitObject(Scheduler.current);
        if (w.scratch == null) {
            Heap.pinNextAllocation();
            w.scratch = new byte[DATA_SIZE];
        }
        WaitPort.setCurrentRecord(0);
        w.signalCallback = 0;
        switch (w.state) {
            case IDLE:
                w.state = FIRST_CALL;
                WaitPort.takeSignal(Memory.addressOf(w));
                w.timeoutMs = 0;
                return true;
            case WAIT:
                boolean signalled = w.await(w.timeoutMs * 1000L);
                w.timeoutMs = 0;
                w.state = signalled ? SIGNALLED : TIMED_OUT;
                return true;
            case CALL_AGAIN:
                Thread.yield();
                w.state = SIGNALLED;
                return true;
            case FIRST_CALL:
            case SIGNALLED:
            case TIMED_OUT:
                w.state = IDLE;
                w.signalCallback = 0;
                WaitPort.runCleanup(recordOf(w));
                return false;
            default:
                VMControl.fatalError("Undefined asynch state", null);
                return false;
        }
    }

    /** The current thread's wait object, for natives (Torv_CurrentWaitObject). */
    public static Object currentWaitObject() {
        return ThreadRecord.getWaitObject(Scheduler.current);
    }

    /**
     * Run for every exception thrown: a blocking call the exception leaves
     * is abandoned, its cleanup run and the thread's call state idle.
     */
    public static void abandonCall() {
        ThreadRecord t = Scheduler.current;
        NativeWaitObject w = t == null ? null : t.waitObject;
        if (w == null || (w.state == IDLE && w.cleanupCallback == 0)) {
            return;
        }
        w.state = IDLE;
        w.signalCallback = 0;
        WaitPort.setCurrentRecord(0);
        WaitPort.runCleanup(recordOf(w));
    }

    static int recordOf(NativeWaitObject w) {
        return Memory.addressOf(w) + RuntimeLayout.WAIT_OBJECT_CALL_RECORD;
    }

    private AsyncCall() {
    }
}
