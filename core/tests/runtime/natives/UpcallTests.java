package torvtest.natives;

import com.torv.vm.events.UpcallDispatcher;
import com.torv.vm.heap.Heap;
import com.torv.vm.events.UpcallEvent;
import com.torv.vm.events.UpcallListener;

/**
 * Upcalls: messages posted on a native queue (upcall_test_natives.cpp)
 * reach their listeners as Java objects, Java posts, sendAndWait's
 * replies, throws and answers of 0, and a stress of operating-system
 * threads posting numbered messages into a small queue for a slow listener.
 */
public final class UpcallTests {
    private static int passed;
    private static int failed;

    static final int STRESS_THREADS = 8;
    /** Every message makes garbage: with a compaction after every collection, a smaller run keeps the suite's time. */
    static final int STRESS_MESSAGES = Heap.compactEveryCollection ? 500 : 20000;
    static final int STRESS_QUEUE_WORDS = 1032;

    /** Records what it receives. */
    static class Recorder implements UpcallListener {
        int calls;
        int code;
        int argument;
        Object payload;
        Object unused = "unset";
        int replyWith;
        RuntimeException throwing;

        public void upcall(int code, int argument, Object payload, Object unused) {
            calls++;
            this.code = code;
            this.argument = argument;
            this.payload = payload;
            this.unused = unused;
        }

        public void upcallWithReply(UpcallEvent event) {
            calls++;
            argument = event.argument;
            payload = event.payload;
            if (throwing != null) {
                throw throwing;
            }
            event.reply(replyWith + event.argument);
        }
    }

    public static int run() {
        passed = 0;
        failed = 0;
        UpcallDispatcher d = UpcallDispatcher.getInstance();
        d.start();
        check(makeQueue(8) == 1, "a queue of 8 words is made");
        check(post(1, 0, 3, 2) == 1 && post(1, 0, 3, 3) == 0, "a queue of 8 words takes 7 words and refuses 8");
        waitUntil(new int[1], 0);
        nativeMessages(d);
        listeners(d);
        javaPosts(d);
        replies(d);
        skippedReply(d);
        stress(d);
        System.out.println("upcalls: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static void nativeMessages(UpcallDispatcher d) {
        check(makeQueue(64) == 1, "a queue of 64 words is made");
        Recorder r = new Recorder();
        d.addListener(700, r);
        check(post(700, 5, 1, 0) == 1, "a message of two items is posted");
        waitFor(r, 1);
        Object[] items = r.payload instanceof Object[] ? (Object[]) r.payload : null;
        check(r.code == 700 && r.argument == 5 && r.unused == null, "code and argument arrive, the fourth argument null");
        check(items != null && items.length == 2 && items[0] instanceof int[] && ((int[]) items[0]).length == 1
                && ((int[]) items[0])[0] == 7 && "ab".equals(items[1]), "\"i\" 7 and \"s\" \"ab\" arrive as {int[]{7}, \"ab\"}");
        post(700, 0, 0, 0);
        waitFor(r, 2);
        check(r.payload == null, "a message without items has a null payload");
        post(700, 0, 2, 0);
        waitFor(r, 3);
        check("widened".equals(r.payload), "an 8-bit string is widened: " + r.payload);
        // 60 words of chars from near the end: the 20 words already used push the string over the wrap.
        for (int round = 0; round < 3; round++) {
            check(post(700, round, 4, 90) == 1, "a long string is posted, round " + round);
            waitFor(r, 4 + round);
            String s = r.payload instanceof String ? (String) r.payload : "";
            boolean intact = s.length() == 90;
            for (int i = 0; intact && i < 90; i++) {
                intact = s.charAt(i) == (char) ('a' + i % 26);
            }
            check(intact, "a string that wraps around the ring arrives intact, round " + round);
        }
        d.removeListener(700);
    }

    private static void listeners(UpcallDispatcher d) {
        Recorder a = new Recorder();
        Recorder b = new Recorder();
        d.addListener(701, a);
        d.addListener(701, b);
        post(701, 1, 3, 4);
        waitFor(a, 1);
        waitFor(b, 1);
        check(a.payload instanceof int[] && b.payload instanceof int[] && a.payload != b.payload
                && ((int[]) a.payload)[3] == 3 && ((int[]) b.payload)[3] == 3, "two listeners each get their own copy");
        // A removal while the event is queued: the queued event does not reach it.
        Recorder c = new Recorder();
        d.addListener(702, c);
        check(d.post(702, 0, null), "a Java post to a listener is received");
        d.removeListener(702);
        Recorder marker = new Recorder();
        d.addListener(703, marker);
        d.post(703, 0, null);
        waitFor(marker, 1);
        check(c.calls == 0, "a listener removed while its event is queued does not receive it");
        d.removeListener(701);
        d.removeListener(701);
        d.removeListener(703);
        check(post(701, 0, 0, 0) == 1, "a message for no listener is posted");
        waitUntil(new int[1], 0);
        check(pending() == 0, "a message nobody listens to is drained");
        check(!d.post(701, 0, null), "a Java post with no listener answers false");
        // Enough registrations to grow the listener slots and the table's buckets several times.
        Recorder[] many = new Recorder[200];
        for (int i = 0; i < many.length; i++) {
            many[i] = new Recorder();
            d.addListener(1000 + i * 16, many[i]);
        }
        for (int i = 0; i < many.length; i++) {
            d.post(1000 + i * 16, i, null);
        }
        waitFor(many[many.length - 1], 1);
        boolean each = true;
        for (int i = 0; i < many.length; i++) {
            each &= many[i].calls == 1 && many[i].argument == i && many[i].code == 1000 + i * 16;
        }
        check(each, "200 listeners of colliding codes each receive their own event once");
        for (int i = 0; i < many.length; i++) {
            d.removeListener(1000 + i * 16);
        }
    }

    private static void javaPosts(UpcallDispatcher d) {
        Recorder r = new Recorder();
        d.addListener(704, r);
        int[] data = new int[] {1, 2};
        d.post(704, 9, new Object[] {data, "x"});
        data[0] = 99;
        waitFor(r, 1);
        Object[] got = (Object[]) r.payload;
        check(r.argument == 9 && ((int[]) got[0])[0] == 1 && "x".equals(got[1]), "a Java post delivers a copy made when posted");
        // More events than the first ring holds, posted before the dispatcher runs: the ring grows.
        for (int i = 0; i < 100; i++) {
            d.post(704, i, null);
        }
        waitFor(r, 101);
        check(r.argument == 99, "100 queued events all arrive, the last last");
        d.removeListener(704);
        // The dispatcher may run while the poster floods the ring (a slow host
        // gives it time slices): its listener waits at a gate the poster
        // holds, so at most one event is taken before the ring is full.
        final Object gate = new Object();
        Recorder held = new Recorder() {
            public void upcall(int code, int argument, Object payload, Object unused) {
                synchronized (gate) {
                    super.upcall(code, argument, payload, unused);
                }
            }
        };
        d.addListener(704, held);
        Error full = null;
        synchronized (gate) {
            try {
                for (int i = 0; i < 2100; i++) {
                    d.post(704, i, null);
                }
            } catch (Error e) {
                full = e;
            }
        }
        check(full != null, "more than 2047 undelivered events: Error to the Java poster");
        d.removeListener(704);
        // The ring drains: a post goes through again.
        Recorder after = new Recorder();
        d.addListener(711, after);
        boolean posted = false;
        for (int i = 0; i < 2000 && !posted; i++) {
            try {
                posted = d.post(711, 0, null);
            } catch (Error e) {
                sleep(2);
            }
        }
        waitFor(after, 1);
        check(posted && after.calls == 1, "once the ring drains, posts go through again");
        d.removeListener(711);
    }

    private static void replies(UpcallDispatcher d) {
        Recorder r = new Recorder();
        r.replyWith = 40;
        d.addListener(705, r);
        check(d.sendAndWait(705, 2, "p", null) == 42 && "p".equals(r.payload), "sendAndWait answers the reply");
        r.throwing = new IllegalStateException("no");
        Throwable thrown = null;
        try {
            d.sendAndWait(705, 0, null, null);
        } catch (Throwable t) {
            thrown = t;
        }
        check(thrown instanceof IllegalStateException && "no".equals(thrown.getMessage())
                && thrown != r.throwing, "a listener's Throwable is thrown to the sender as a copy");
        d.removeListener(705);
        check(d.sendAndWait(705, 0, null, null) == 0, "sendAndWait without a listener answers 0 at once");
        // Two senders waiting at once each get their own reply.
        final Recorder echo = new Recorder();
        d.addListener(706, echo);
        final int[] results = new int[2];
        Thread[] senders = new Thread[2];
        for (int i = 0; i < 2; i++) {
            final int n = i;
            senders[i] = new Thread() {
                public void run() {
                    results[n] = UpcallDispatcher.getInstance().sendAndWait(706, 10 + n, null, null);
                }
            };
            senders[i].start();
        }
        join(senders);
        check(results[0] == 10 && results[1] == 11, "two waiting senders get their own replies");
        d.removeListener(706);
    }

    /** A sender whose event's slot goes to a new listener before the event runs gets 0. */
    private static void skippedReply(UpcallDispatcher d) {
        final Object gate = new Object();
        final boolean[] open = new boolean[1];
        UpcallListener blocker = new Recorder() {
            public void upcall(int code, int argument, Object payload, Object unused) {
                synchronized (gate) {
                    while (!open[0]) {
                        try {
                            gate.wait();
                        } catch (InterruptedException e) {
                            return;
                        }
                    }
                }
            }
        };
        d.addListener(707, blocker);
        Recorder old = new Recorder();
        old.replyWith = 5;
        d.addListener(708, old);
        d.post(707, 0, null);
        final int[] result = new int[] {-1};
        Thread sender = new Thread() {
            public void run() {
                result[0] = UpcallDispatcher.getInstance().sendAndWait(708, 1, null, null);
            }
        };
        sender.start();
        sleep(50);
        d.removeListener(708);
        Recorder reuser = new Recorder();
        d.addListener(709, reuser);
        synchronized (gate) {
            open[0] = true;
            gate.notifyAll();
        }
        join(new Thread[] {sender});
        check(result[0] == 0 && old.calls == 0 && reuser.calls == 0, "an event skipped for a reused slot answers its sender 0");
        d.removeListener(707);
        d.removeListener(709);
    }

    /** Numbered messages from operating-system threads: each arrives once, in producer order. */
    private static void stress(UpcallDispatcher d) {
        check(makeQueue(STRESS_QUEUE_WORDS) == 1, "the stress queue is made");
        final int[] next = new int[STRESS_THREADS];
        final int[] faults = new int[1];
        final int[] received = new int[1];
        UpcallListener slow = new UpcallListener() {
            public void upcall(int code, int argument, Object payload, Object unused) {
                Object[] items = (Object[]) payload;
                int producer = ((int[]) items[0])[0];
                int sequence = ((int[]) items[1])[0];
                if (producer != argument || producer < 0 || producer >= STRESS_THREADS || next[producer] != sequence) {
                    faults[0]++;
                } else {
                    next[producer] = sequence + 1;
                }
                if (++received[0] % 4096 == 0) {
                    sleep(2);
                }
            }

            public void upcallWithReply(UpcallEvent event) {
                faults[0]++;
            }
        };
        d.addListener(710, slow);
        Error error = null;
        try {
            startProducers(STRESS_THREADS, STRESS_MESSAGES, 710);
            while (finished() < STRESS_THREADS || received[0] < STRESS_THREADS * STRESS_MESSAGES) {
                sleep(5);
                if (faults[0] > 0 || received[0] > STRESS_THREADS * STRESS_MESSAGES) {
                    break;
                }
            }
        } catch (Error e) {
            error = e;
        }
        int refused = joinProducers();
        check(error == null, "no Error under a full queue");
        check(faults[0] == 0, "every message arrives once, in producer order: " + faults[0] + " out of order");
        check(received[0] == STRESS_THREADS * STRESS_MESSAGES, "every message arrives: " + received[0]);
        System.out.println("upcall stress: " + refused + " refused posts retried");
        d.removeListener(710);
    }

    /** Lets the main loop drain and the dispatcher run until the recorder has seen calls events. */
    private static void waitFor(Recorder r, int calls) {
        for (int i = 0; i < 2000 && r.calls < calls; i++) {
            sleep(2);
        }
    }

    private static void waitUntil(int[] cell, int value) {
        for (int i = 0; i < 200 && (cell[0] != value || pending() != 0); i++) {
            sleep(2);
        }
    }

    static void sleep(int ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            // The tests interrupt nobody.
        }
    }

    private static void join(Thread[] threads) {
        for (int i = 0; i < threads.length; i++) {
            try {
                threads[i].join();
            } catch (InterruptedException e) {
                // The tests interrupt nobody.
            }
        }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static native int makeQueue(int capacity);

    static native int post(int code, int argument, int shape, int count);

    static native void startProducers(int threads, int count, int code);

    static native int finished();

    static native int joinProducers();

    static native int pending();
}
