package com.torv.vm.threads;

import com.torv.vm.Uninterruptible;

/**
 * The two queues of an inflated monitor, in descending effective priority
 * (first in, first out among equals): the threads blocked entering it,
 * linked through entryNext, and the threads waiting in it, linked through
 * waitSetNext. A queued thread names its monitor in enteringMonitor or
 * waitingMonitor. Runs without preemption points, like the scheduler.
 */
final class MonitorQueues implements Uninterruptible {
    static void enqueueEntry(MonitorRecord m, ThreadRecord t) {
        t.enteringMonitor = m;
        m.entryQueue = insertByPriority(m.entryQueue, t, true);
    }

    static void dequeueEntry(MonitorRecord m, ThreadRecord t) {
        m.entryQueue = unlink(m.entryQueue, t, true);
        t.enteringMonitor = null;
    }

    static void enqueueWaiter(MonitorRecord m, ThreadRecord t) {
        t.waitingMonitor = m;
        m.waitSet = insertByPriority(m.waitSet, t, false);
    }

    static void dequeueWaiter(MonitorRecord m, ThreadRecord t) {
        m.waitSet = unlink(m.waitSet, t, false);
        t.waitingMonitor = null;
    }

    /** A monitor queue's new head after inserting t behind every member of equal or higher priority. */
    private static ThreadRecord insertByPriority(ThreadRecord head, ThreadRecord t, boolean entry) {
        int p = t.priority;
        if (head == null || p > head.priority) {
            setLink(t, entry, head);
            return t;
        }
        ThreadRecord prev = head;
        for (ThreadRecord next = link(prev, entry); next != null && next.priority >= p; next = link(prev, entry)) {
            prev = next;
        }
        setLink(t, entry, link(prev, entry));
        setLink(prev, entry, t);
        return head;
    }

    /** A monitor queue's new head after taking t out (unchanged when t is not in it). */
    private static ThreadRecord unlink(ThreadRecord head, ThreadRecord t, boolean entry) {
        ThreadRecord after = link(t, entry);
        setLink(t, entry, null);
        if (head == t) {
            return after;
        }
        for (ThreadRecord q = head; q != null; q = link(q, entry)) {
            if (link(q, entry) == t) {
                setLink(q, entry, after);
                break;
            }
        }
        return head;
    }

    private static ThreadRecord link(ThreadRecord t, boolean entry) {
        return entry ? t.entryNext : t.waitSetNext;
    }

    private static void setLink(ThreadRecord t, boolean entry, ThreadRecord next) {
        if (entry) {
            t.entryNext = next;
        } else {
            t.waitSetNext = next;
        }
    }

    /** Moves a thread whose effective priority changed to its new place in the monitor queue it is in. */
    static void reorder(ThreadRecord t) {
        MonitorRecord m = t.enteringMonitor;
        if (m != null) {
            m.entryQueue = insertByPriority(unlink(m.entryQueue, t, true), t, true);
        }
        m = t.waitingMonitor;
        if (m != null) {
            m.waitSet = insertByPriority(unlink(m.waitSet, t, false), t, false);
        }
    }

    private MonitorQueues() {
    }
}
