package torvtest.natives;

import com.torv.ams.Scheduler;
import com.torv.media.MediaManager;
import com.torv.vm.events.EventQueue;
import com.torv.vm.events.NativeEventDispatcher;
import com.torv.vm.heap.Heap;

/**
 * The event queue and pump: the posting entries' words (event_test_natives.cpp),
 * a full ring, the kinds the pump handles itself, forwarding, a stop behind a
 * full ring, and a stress of operating-system and Java threads posting
 * numbered words through the pump.
 */
public final class EventTests {
    private static int passed;
    private static int failed;

    static final int OS_POSTERS = 4;
    static final int JAVA_POSTERS = 2;
    /** With a compaction after every collection, a smaller run keeps the suite's time. */
    static final int WORDS_EACH = Heap.compactEveryCollection ? 5000 : 100000;
    static final int END_KEY = -11;

    public static int run() {
        passed = 0;
        failed = 0;
        words();
        pump();
        stopBehindFullRing();
        stress();
        System.out.println("events: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    /** The words the posting entries put on the global queue, read without a pump. */
    private static void words() {
        NativeEventDispatcher d = new NativeEventDispatcher();
        EventQueue q = d.queue();
        check(q.isEmpty() && q.take() == -1, "a new queue is empty");
        int[][] cases = {
            // entry, a, b, c, word
            {1, 3, 8191, 0, 0xFFF80000 | 0x30 | 1},
            {0, 5, 7, 0, 5 << 19 | 7 << 6},
            {2, 1, 8192 + 2, -1, 2 << 19 | 0x1FFF << 6 | 0x10 | 2},
            {3, 65, 0, 0, 65 << 4 | 3},
            {4, END_KEY, 0, 0, END_KEY << 4 | 4},
            {5, 3, 2, 0x12345, 3 << 28 | 2 << 24 | 0x12345 << 4 | 8},
            {6, 12, 99, 0, 99 << 4 | 12},
            {7, 0x4069, 0, 0, 0x4069},
            {8, 0x88, 0, 0, 0x88},
        };
        for (int i = 0; i < cases.length; i++) {
            int[] c = cases[i];
            post(c[0], c[1], c[2], c[3]);
            int got = q.take();
            check(got == c[4], "entry " + c[0] + " posts 0x" + Integer.toHexString(c[4]) + ": 0x" + Integer.toHexString(got));
        }
        post(6, 9, 1, 0);
        post(6, 16, 1, 0);
        check(q.isEmpty(), "a generic post of kind 9 or 16 posts nothing");
        EventQueue other = new EventQueue();
        post(10, 0, 77, 0);
        check(q.isEmpty(), "a post to no queue posts nothing");
        for (int i = 0; i < 256; i++) {
            post(6, 10, i, 0);
        }
        boolean inOrder = true;
        for (int i = 0; i < 255; i++) {
            inOrder &= q.take() == (i << 4 | 10);
        }
        check(inOrder && q.take() == -1 && q.dropped() == 1, "after 255 unread words the 256th is dropped and counted");
        other.put(5);
        check(other.take() == 5 && other.take() == -1, "a queue of Java writers takes what Java put");
    }

    /** The pump's own kinds and forwarding. */
    private static void pump() {
        NativeEventDispatcher d = new NativeEventDispatcher();
        EventQueue forward = new EventQueue();
        d.setForwardQueue(forward);
        d.start();
        int exits = Scheduler.exitRequests();
        post(4, END_KEY, 0, 0);
        post(3, END_KEY, 0, 0);
        check(next(forward) == (END_KEY << 4 | 3), "the END key's press is forwarded");
        check(Scheduler.exitRequests() == exits + 1, "the END key's release is the exit request, consumed");
        post(7, 0x1069, 0, 0);
        post(7, 0x4069, 0, 0);
        check(next(forward) == 0x4069, "0x4069 is forwarded, not a rotation");
        check(Scheduler.screenRotation() == 1, "0x1069 rotates the screen to 1");
        d.post(0x3069);
        d.post(0x69);
        d.post(7 << 4 | 13);
        check(next(forward) == (7 << 4 | 13), "a Java post is forwarded");
        check(Scheduler.screenRotation() == 0 && Scheduler.rotationChanges() >= 3, "0x3069, then 0x69, rotate");
        int ignored = MediaManager.ignoredEvents();
        post(5, 15, 1, 0xFFFFF);
        d.post(11);
        check(next(forward) == 11, "a word after a routed one is forwarded");
        check(MediaManager.lastEvent() == (15 << 24 | 1 << 20 | 0xFFFFF) && MediaManager.ignoredEvents() == ignored + 1,
                "a routed word goes to the players, which ignore an empty slot");
        post(9, 12 << 4 | 10, 0, 0);
        check(next(forward) == (12 << 4 | 10), "the port layer's posted event reaches the pump");
        d.setForwardQueue(null);
        d.post(1 << 4 | 10);
        d.post(0x4069);
        waitEmpty(d.queue());
        d.setForwardQueue(forward);
        d.post(2 << 4 | 10);
        check(next(forward) == (2 << 4 | 10) && forward.take() == -1, "with no forward queue unhandled words are discarded");
        d.shutdown();
        waitEmpty(d.queue());
        post(9, 3 << 4 | 10, 0, 0);
        check(d.queue().isEmpty(), "after shutdown the port layer posts nothing");
        d.post(4 << 4 | 10);
        UpcallTests.sleep(50);
        check(d.queue().take() == (4 << 4 | 10) && forward.take() == -1, "shutdown ends the pump: a later word stays unread");
    }

    private static void stopBehindFullRing() {
        NativeEventDispatcher d = new NativeEventDispatcher();
        for (int i = 0; i < 300; i++) {
            post(6, 10, i, 0);
        }
        d.shutdown();
        Thread t = new Thread(d);
        t.start();
        join(t);
        check(!t.isAlive() && d.queue().take() == -1, "shutdown with a full ring ends the pump");
    }

    /** Checks each producer's words arrive in order, none twice, none garbled. */
    static final class Counting extends EventQueue {
        final int[] next = new int[OS_POSTERS + JAVA_POSTERS];
        int delivered;
        int faults;

        public void put(int word) {
            int producer = (word & 15) - 10;
            int sequence = word >>> 4;
            if (producer < 0 || producer >= next.length || sequence < next[producer] || sequence >= WORDS_EACH) {
                faults++;
            } else {
                next[producer] = sequence + 1;
                delivered++;
            }
        }
    }

    private static void stress() {
        final NativeEventDispatcher d = new NativeEventDispatcher();
        Counting counting = new Counting();
        d.setForwardQueue(counting);
        Thread pumpThread = startPump(d);
        startPosters(OS_POSTERS, WORDS_EACH);
        Thread[] javaPosters = new Thread[JAVA_POSTERS];
        for (int i = 0; i < JAVA_POSTERS; i++) {
            final int producer = OS_POSTERS + i;
            javaPosters[i] = new Thread() {
                public void run() {
                    for (int s = 0; s < WORDS_EACH; s++) {
                        d.post(s << 4 | (10 + producer));
                        if (s % 64 == 0) {
                            Thread.yield();
                        }
                    }
                }
            };
            javaPosters[i].start();
        }
        for (int i = 0; i < JAVA_POSTERS; i++) {
            join(javaPosters[i]);
        }
        while (postersDone() < OS_POSTERS) {
            UpcallTests.sleep(5);
        }
        joinPosters();
        d.shutdown();
        join(pumpThread);
        int posted = (OS_POSTERS + JAVA_POSTERS) * WORDS_EACH;
        check(counting.faults == 0, "no word duplicated, garbled or out of order: " + counting.faults);
        check(counting.delivered + d.queue().dropped() == posted,
                "delivered + dropped = posted: " + counting.delivered + " + " + d.queue().dropped());
        check(!pumpThread.isAlive(), "the stress run's pump ends");
        System.out.println("event stress: " + counting.delivered + " delivered, " + d.queue().dropped() + " dropped");
    }

    private static Thread startPump(NativeEventDispatcher d) {
        // As start does, with the thread kept for join.
        Thread t = new Thread(d);
        t.start();
        return t;
    }

    private static int next(EventQueue q) {
        for (int i = 0; i < 2000; i++) {
            int w = q.take();
            if (w != -1) {
                return w;
            }
            UpcallTests.sleep(2);
        }
        return -1;
    }

    private static void waitEmpty(EventQueue q) {
        for (int i = 0; i < 2000 && !q.isEmpty(); i++) {
            UpcallTests.sleep(2);
        }
        UpcallTests.sleep(20);
    }

    private static void join(Thread t) {
        try {
            t.join();
        } catch (InterruptedException e) {
            // The tests interrupt nobody.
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

    static native void post(int entry, int a, int b, int c);

    static native void startPosters(int threads, int count);

    static native int postersDone();

    static native void joinPosters();
}
