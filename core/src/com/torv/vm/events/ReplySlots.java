package com.torv.vm.events;

import com.torv.vm.threads.NativeWaitObject;

/**
 * The senders waiting in sendAndWait: the sender's wait object, the
 * result (a Throwable to rethrow, or null) and whether it was answered,
 * by slot. Eight slots at first, doubled when every one is in use.
 */
final class ReplySlots {
    private static NativeWaitObject[] waiters = new NativeWaitObject[8];
    private static Object[] results = new Object[8];
    private static boolean[] done = new boolean[8];
    private static int inUse;
    private static final Object LOCK = new Object();

    static int take(NativeWaitObject waiter, Object initial) {
        synchronized (LOCK) {
            return takeLocked(waiter, initial);
        }
    }

    private static int takeLocked(NativeWaitObject waiter, Object initial) {
        int slot = 0;
        while (slot < waiters.length && waiters[slot] != null) {
            slot++;
        }
        if (slot == waiters.length) {
            grow();
        }
        waiters[slot] = waiter;
        results[slot] = initial;
        done[slot] = false;
        inUse++;
        return slot;
    }

    static boolean isDone(int slot) {
        synchronized (LOCK) {
            return done[slot];
        }
    }

    /** Frees the slot and answers its result. */
    static Object release(int slot) {
        synchronized (LOCK) {
            Object result = results[slot];
            waiters[slot] = null;
            results[slot] = null;
            done[slot] = false;
            inUse--;
            return result;
        }
    }

    /** Answers a slot still waiting: the result, the value word, the wake-up. False when it was answered. */
    static boolean complete(int slot, Object result, int value) {
        NativeWaitObject waiter;
        synchronized (LOCK) {
            if (slot < 0 || slot >= waiters.length || waiters[slot] == null || done[slot]) {
                return false;
            }
            waiter = waiters[slot];
            results[slot] = result;
            done[slot] = true;
        }
        waiter.signalWithValue(value);
        return true;
    }

    static int inUse() {
        synchronized (LOCK) {
            return inUse;
        }
    }

    private static void grow() {
        int n = waiters.length * 2;
        NativeWaitObject[] w = new NativeWaitObject[n];
        Object[] r = new Object[n];
        boolean[] d = new boolean[n];
        System.arraycopy(waiters, 0, w, 0, waiters.length);
        System.arraycopy(results, 0, r, 0, results.length);
        System.arraycopy(done, 0, d, 0, done.length);
        waiters = w;
        results = r;
        done = d;
    }

    private ReplySlots() {
    }
}
