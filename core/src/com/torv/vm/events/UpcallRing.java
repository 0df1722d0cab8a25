package com.torv.vm.events;

import com.torv.vm.Uninterruptible;

/**
 * The dispatcher's queue of events: a ring that keeps one entry free.
 * Compiled without preemption points, so a delivery from the main loop
 * between scheduler steps never meets a Java thread halfway through a store
 * or a take. It never allocates: the dispatcher makes a larger array and
 * hands it over.
 */
final class UpcallRing implements Uninterruptible {
    private UpcallEvent[] events = new UpcallEvent[16];
    private int write;
    private int read;

    int length() {
        return events.length;
    }

    int used() {
        return (write - read + events.length) % events.length;
    }

    /** Stores the first n events in order, or none when they do not all fit. */
    boolean store(UpcallEvent[] batch, int n) {
        int length = events.length;
        if (used() + n > length - 1) {
            return false;
        }
        for (int i = 0; i < n; i++) {
            events[write] = batch[i];
            write = (write + 1) % length;
        }
        return true;
    }

    /** Moves the queued events, in order, into a larger array (ignored when another grew the ring meanwhile). */
    void replace(UpcallEvent[] bigger) {
        if (bigger.length <= events.length) {
            return;
        }
        int n = 0;
        while (read != write) {
            bigger[n++] = events[read];
            read = (read + 1) % events.length;
        }
        events = bigger;
        read = 0;
        write = n;
    }

    /** The next event, or null when none is queued. */
    UpcallEvent take() {
        if (read == write) {
            return null;
        }
        UpcallEvent e = events[read];
        events[read] = null;
        read = (read + 1) % events.length;
        return e;
    }
}
