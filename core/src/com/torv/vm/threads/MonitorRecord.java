package com.torv.vm.threads;

import com.torv.vm.Uninterruptible;

/**
 * An inflated object monitor: its owner and recursion count, the threads
 * blocked entering it and the threads waiting in it, both queues ordered by
 * descending effective priority (first in, first out among equals), and the
 * link that chains the monitors one thread owns.
 *
 * A blocked thread is handed the monitor by the thread that releases it, so
 * when it runs again it owns the record. While a thread of higher priority
 * waits to enter, the owner (and the owner of the monitor that owner waits
 * for, and so on) runs at that priority; the raise is undone when the owner
 * releases a monitor that raised it.
 *
 * The class runs without preemption points: every routine here changes the
 * queues in one piece between switches.
 */
final class MonitorRecord implements Uninterruptible {
    static final int LOCKED = 0x08;
    /** The owner's priority was raised through this monitor. */
    static final int RAISED_OWNER = 0x01;

    byte flags;
    /** Holds beyond the first; 0 when held once. */
    short count;
    ThreadRecord owner;
    /** First waiting thread, linked through waitSetNext. */
    ThreadRecord waitSet;
    /** First thread blocked entering, linked through entryNext. */
    ThreadRecord entryQueue;
    /** The next monitor in the owner's ownedMonitors list. */
    MonitorRecord nextOwned;

    /** Enters for a thread: again (one more hold) when it owns the record, else acquires it. */
    static void enter(MonitorRecord m, ThreadRecord t) {
        if (m.owner == t) {
            m.count++;
            return;
        }
        acquire(m, t);
        m.count = 0;
    }

    /**
     * Takes the monitor for a thread, or, while another thread holds it,
     * raises the owners' priorities along the chain of monitors they wait
     * for and blocks until the monitor is handed over.
     */
    static void acquire(MonitorRecord m, ThreadRecord t) {
        if ((m.flags & LOCKED) == 0) {
            m.flags |= LOCKED;
            setOwner(m, t);
            return;
        }
        int p = t.priority;
        for (MonitorRecord held = m; held != null && held.owner != null && held.owner.priority < p;
                held = held.owner.enteringMonitor) {
            held.flags |= RAISED_OWNER;
            Scheduler.setEffectivePriority(held.owner, p);
        }
        MonitorQueues.enqueueEntry(m, t);
        Scheduler.block();
    }

    /**
     * One exit by the running thread: one hold fewer, or the release and a
     * reschedule, so that a thread of higher priority that was handed the
     * monitor runs at once.
     */
    static void exit(MonitorRecord m) {
        if (m.owner != Scheduler.current) {
            throw new IllegalMonitorStateException();
        }
        if (m.count > 0) {
            m.count--;
            return;
        }
        release(m);
        Scheduler.reschedule();
    }

    /** Exits when the running thread owns the record (unwinding); false otherwise. */
    static boolean exitIfOwner(MonitorRecord m) {
        if (m.owner != Scheduler.current) {
            return false;
        }
        exit(m);
        return true;
    }

    /**
     * Gives the monitor up: undoes a priority raise it caused, then hands it
     * to the first thread of the entry queue, which becomes ready, or leaves
     * it unlocked.
     */
    static void release(MonitorRecord m) {
        ThreadRecord owner = m.owner;
        unlinkOwned(owner, m);
        if ((m.flags & RAISED_OWNER) != 0) {
            m.flags &= ~RAISED_OWNER;
            Scheduler.setEffectivePriority(owner, inheritedPriority(owner));
        }
        ThreadRecord next = m.entryQueue;
        if (next != null) {
            MonitorQueues.dequeueEntry(m, next);
            setOwner(m, next);
            Scheduler.makeReady(next);
        } else {
            m.owner = null;
            m.flags &= ~LOCKED;
        }
    }

    /** The owner's own priority, or that of the first thread waiting to enter a monitor it still owns, if higher. */
    static int inheritedPriority(ThreadRecord owner) {
        int p = owner.basePriority;
        for (MonitorRecord held = owner.ownedMonitors; held != null; held = held.nextOwned) {
            ThreadRecord first = held.entryQueue;
            if (first != null && first.priority > p) {
                p = first.priority;
            }
        }
        return p;
    }

    private static void setOwner(MonitorRecord m, ThreadRecord t) {
        m.owner = t;
        m.nextOwned = t.ownedMonitors;
        t.ownedMonitors = m;
    }

    private static void unlinkOwned(ThreadRecord owner, MonitorRecord m) {
        MonitorRecord prev = null;
        for (MonitorRecord held = owner.ownedMonitors; held != null; held = held.nextOwned) {
            if (held == m) {
                if (prev == null) {
                    owner.ownedMonitors = m.nextOwned;
                } else {
                    prev.nextOwned = m.nextOwned;
                }
                m.nextOwned = null;
                return;
            }
            prev = held;
        }
    }

    /**
     * Object.wait: releases the monitor whatever its count, waits until
     * notified, interrupted (when interruptible) or, with a non-zero
     * time-out in microseconds, timed out, then acquires it again with the
     * count it had. An interrupted thread returns at once without releasing.
     */
    static void wait(MonitorRecord m, long timeout, boolean interruptible) {
        ThreadRecord self = Scheduler.current;
        if (m.owner != self) {
            throw new IllegalMonitorStateException();
        }
        short held = m.count;
        if (self.interrupted != 0 && interruptible) {
            return;
        }
        self.interruptibleWait = (byte) (interruptible ? 1 : 0);
        MonitorQueues.enqueueWaiter(m, self);
        if (timeout != 0) {
            Scheduler.sleepUntil(self, timeout);
        }
        release(m);
        Scheduler.block();
        if (self.waitingMonitor == m) {
            MonitorQueues.dequeueWaiter(m, self);
        }
        // Waiting to enter again is not interruptible: a wake-up by interrupt
        // here would leave the thread running without the monitor.
        self.interruptibleWait = 0;
        acquire(m, self);
        m.count = held;
    }

    /**
     * Wakes the first waiter. A waiter of higher priority than the notifier
     * raises the notifier (re-sorted in its queues) until it releases the
     * monitor, so that the woken thread gets the monitor soon.
     */
    static void notify(MonitorRecord m) {
        ThreadRecord self = Scheduler.current;
        if (m.owner != self) {
            throw new IllegalMonitorStateException();
        }
        ThreadRecord t = m.waitSet;
        if (t == null) {
            return;
        }
        MonitorQueues.dequeueWaiter(m, t);
        if (t.priority > self.priority) {
            m.flags |= RAISED_OWNER;
            Scheduler.setEffectivePriority(self, t.priority);
        }
        Scheduler.removeSleeper(t);
        Scheduler.makeReady(t);
    }

    static void notifyAll(MonitorRecord m) {
        if (m.owner != Scheduler.current) {
            throw new IllegalMonitorStateException();
        }
        while (m.waitSet != null) {
            notify(m);
        }
    }

    static boolean hasWaiters(MonitorRecord m) {
        return m.waitSet != null;
    }

    /**
     * A copy of the monitor table with n more free slots; copied here, where
     * no preemption point can let another thread lock an image object
     * halfway through.
     */
    static Object[] grownTable(Object[] table, int n) {
        Object[] grown = new Object[table.length + n];
        for (int i = 0; i < table.length; i++) {
            grown[i] = table[i];
        }
        return grown;
    }
}
