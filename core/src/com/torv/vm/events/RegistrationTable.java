package com.torv.vm.events;

import com.torv.vm.Uninterruptible;

/**
 * The registrations by event code: chained buckets, a power of two of them
 * (16 at first), doubled before a lookup once there are five registrations
 * per bucket. New records go to the head of their bucket. Compiled without
 * preemption points: a delivery from the main loop between scheduler steps
 * looks codes up (and may grow the table) while Java threads are stopped
 * anywhere, so no thread may be stopped halfway through a change.
 */
final class RegistrationTable implements Uninterruptible {
    private static final int LOAD = 5;

    private static UpcallRegistration[] buckets = new UpcallRegistration[16];
    private static int count;

    static void add(UpcallRegistration r) {
        int b = r.code & (buckets.length - 1);
        r.next = buckets[b];
        buckets[b] = r;
        count++;
    }

    /** The first registration of the code in its bucket's order, or null; later ones follow through next. */
    static UpcallRegistration first(int code) {
        if (count / buckets.length >= LOAD) {
            grow();
        }
        return from(buckets[code & (buckets.length - 1)], code);
    }

    /** The registration of the code at r or after it in r's chain, or null. */
    static UpcallRegistration from(UpcallRegistration r, int code) {
        while (r != null && r.code != code) {
            r = r.next;
        }
        return r;
    }

    /** Unlinks the first registration of the code; null when there is none. */
    static UpcallRegistration removeFirst(int code) {
        int b = code & (buckets.length - 1);
        UpcallRegistration before = null;
        for (UpcallRegistration r = buckets[b]; r != null; before = r, r = r.next) {
            if (r.code == code) {
                if (before == null) {
                    buckets[b] = r.next;
                } else {
                    before.next = r.next;
                }
                r.next = null;
                count--;
                return r;
            }
        }
        return null;
    }

    private static void grow() {
        UpcallRegistration[] old = buckets;
        buckets = new UpcallRegistration[old.length * 2];
        for (int i = 0; i < old.length; i++) {
            UpcallRegistration r = old[i];
            while (r != null) {
                UpcallRegistration next = r.next;
                int b = r.code & (buckets.length - 1);
                r.next = buckets[b];
                buckets[b] = r;
                r = next;
            }
        }
    }

    private RegistrationTable() {
    }
}
