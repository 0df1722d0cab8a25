package com.torv.vm.threads;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.RuntimeLayout;

/**
 * The scheduler's list of native wait objects that a thread waits on
 * (doubly linked through pollNext and pollPrev), and the poll flag that
 * signallers on any operating-system thread set.
 */
final class PolledWaitObjects implements Uninterruptible {
    static NativeWaitObject head;

    static void reset() {
        head = null;
        setFlag(0);
    }

    /**
     * Wakes the waiters of every signalled wait object in the polled list
     * and unlinks it; one signalled before its thread waits stays linked
     * and keeps the flag set. The flag is cleared before the walk and set
     * by signallers after the signalled byte, so no signal is missed.
     */
    static void poll() {
        WaitPort.takePollFlag();
        NativeWaitObject w = head;
        while (w != null) {
            NativeWaitObject following = w.pollNext;
            if (w.signalled != 0) {
                if (w.monitor.waitSet != null) {
                    Scheduler.wakeAllWaiters(w.monitor);
                    remove(w);
                } else {
                    setFlag(1);
                }
            }
            w = following;
        }
    }

    /** The poll flag is a native word: other operating-system threads set it. */
    static boolean flagSet() {
        return Memory.loadWord(ThreadContext.switchRequestAddress() + RuntimeLayout.POLL_FLAG_AFTER_SWITCH_REQUEST) != 0;
    }

    static void setFlag(int value) {
        Memory.storeWord(ThreadContext.switchRequestAddress() + RuntimeLayout.POLL_FLAG_AFTER_SWITCH_REQUEST, value);
    }

    /** Links a wait object into the polled list, once. */
    static void add(NativeWaitObject w) {
        if (w.polled != 0) {
            return;
        }
        w.polled = 1;
        w.pollPrev = null;
        w.pollNext = head;
        if (head != null) {
            head.pollPrev = w;
        }
        head = w;
    }

    static void remove(NativeWaitObject w) {
        if (w.polled == 0) {
            return;
        }
        w.polled = 0;
        if (w.pollPrev != null) {
            w.pollPrev.pollNext = w.pollNext;
        } else {
            head = w.pollNext;
        }
        if (w.pollNext != null) {
            w.pollNext.pollPrev = w.pollPrev;
        }
        w.pollNext = null;
        w.pollPrev = null;
    }

    private PolledWaitObjects() {
    }
}
