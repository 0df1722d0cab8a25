package com.torv.vm.threads;

import com.torv.vm.Memory;
import com.torv.vm.heap.Heap;

/**
 * What a Java thread parks on while a native waits for the outside: any
 * operating-system thread may signal it (only bytes are stored, then the
 * scheduler's poll flag), and the scheduler's poll wakes the thread waiting
 * on its monitor. The five words from state on are the blocking-call record
 * that native code addresses on its own; the field order is the layout of
 * RuntimeLayout.WAIT_OBJECT_*.
 */
public class NativeWaitObject {
    NativeWaitObject pollNext;
    NativeWaitObject pollPrev;
    byte waiting;
    byte signalled;
    byte polled;
    MonitorRecord monitor;
    public int status;
    public int value;
    int state;
    int signalCallback;
    int cleanupCallback;
    int timeoutMs;
    byte[] scratch;

    /** Makes the monitor the waiting thread sleeps on; it is never pinned, even for a pinned wait object. */
    public void init() {
        int mode = Heap.suspendPinning();
        monitor = new MonitorRecord();
        Heap.restorePinning(mode);
    }

    /**
     * Waits, at most timeout microseconds (0: no limit), for a signal, and
     * answers whether one came; a signal that came before is taken at once.
     * The signal is taken with one exchange, so one that arrives meanwhile
     * is kept for the next wait. One waiter at a time: Error for a second.
     */
    public boolean await(long timeout) {
        MonitorRecord m = monitor;
        ThreadRecord self = Scheduler.current;
        MonitorRecord.enter(m, self);
        if (waiting != 0) {
            MonitorRecord.exit(m);
            throw new Error();
        }
        waiting = 1;
        if (signalled == 0) {
            PolledWaitObjects.add(this);
            MonitorRecord.wait(m, timeout, false);
        }
        PolledWaitObjects.remove(this);
        waiting = 0;
        boolean taken = WaitPort.takeSignal(Memory.addressOf(this)) != 0;
        MonitorRecord.exit(m);
        return taken;
    }

    /** Marks the object signalled; safe from any thread (the native side does the same). */
    public void signal() {
        WaitPort.signal(Memory.addressOf(this));
    }

    public void signalWithValue(int v) {
        value = v;
        signal();
    }

    public void signalWithStatus(int s) {
        status = s;
        signal();
    }
}
