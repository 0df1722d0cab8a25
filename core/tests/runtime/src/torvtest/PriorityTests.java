package torvtest;

import com.torv.test.Checks;

/**
 * Scheduling by priority: a started thread of higher priority runs before
 * its starter goes on, a lower one after; a busy thread starves lower ones;
 * and a low thread holding a lock that a high thread wants runs ahead of a
 * busy medium thread (priority inheritance). The order is checked through
 * recorded events, and every test ends whichever order happens. Runs inside
 * the runtime; on the JDK threads run in parallel and the orders differ.
 */
public final class PriorityTests {
    /** Events in the order they happened. */
    static final class Events {
        private final StringBuffer text = new StringBuffer();

        synchronized void add(String event) {
            text.append(event).append(' ');
        }

        synchronized String text() {
            return text.toString().trim();
        }

        /** True when event a was recorded before event b (both recorded). */
        synchronized boolean before(String a, String b) {
            String all = " " + text.toString();
            int ia = all.indexOf(" " + a + " ");
            int ib = all.indexOf(" " + b + " ");
            return ia >= 0 && ib >= 0 && ia < ib;
        }
    }

    /** Busy for millis of wall time, looking at the clock in a loop without other calls. */
    static void busy(int millis) {
        long end = System.currentTimeMillis() + millis;
        while (System.currentTimeMillis() < end) {
        }
    }

    public static int run() {
        Checks c = new Checks("priorities");
        int main = Thread.currentThread().getPriority();
        c.check(main >= 4 && main <= 8, "the running thread's priority " + main + " leaves room above and below");
        if (main >= 4 && main <= 8) {
            startOrder(c, main);
            starvation(c, main);
            inheritance(c, main);
        }
        return c.finish();
    }

    private static Thread recorder(final Events events, final String event, int priority) {
        Thread thread = new Thread(new Runnable() {
            public void run() {
                events.add(event);
            }
        });
        thread.setPriority(priority);
        return thread;
    }

    private static void startOrder(Checks c, int main) {
        Events events = new Events();
        Thread high = recorder(events, "high", main + 2);
        high.start();
        events.add("starter");
        Thread low = recorder(events, "low", main - 3);
        low.start();
        events.add("starter-again");
        c.check(Waits.ended(high, 2000) && Waits.ended(low, 2000), "the started threads end");
        c.equal("high starter starter-again low", events.text(), "order of a higher and a lower started thread");
    }

    static final class Counting implements Runnable {
        volatile boolean stop;
        volatile int count;

        public void run() {
            long deadline = System.currentTimeMillis() + 3000;
            while (!stop && System.currentTimeMillis() < deadline) {
                count++;
            }
        }
    }

    private static void starvation(Checks c, int main) {
        final Counting low = new Counting();
        Thread lowThread = new Thread(low);
        lowThread.setPriority(main - 3);
        lowThread.start();
        Waits.pause(30);
        final int[] seen = {-1, -1};
        Thread high = new Thread(new Runnable() {
            public void run() {
                seen[0] = low.count;
                busy(100);
                seen[1] = low.count;
            }
        });
        high.setPriority(main + 2);
        high.start();
        c.check(Waits.ended(high, 2000), "the busy high thread ends");
        low.stop = true;
        c.check(Waits.ended(lowThread, 4000), "the low thread ends");
        c.check(seen[0] > 0, "the low thread ran while the starter slept");
        c.equal(seen[0], seen[1], "the low thread's count while a higher thread was busy");
    }

    private static void inheritance(Checks c, int main) {
        final Object lock = new Object();
        final Events events = new Events();
        final boolean[] locked = new boolean[1];
        final boolean[] go = new boolean[1];
        Thread low = new Thread(new Runnable() {
            public void run() {
                synchronized (lock) {
                    locked[0] = true;
                    long deadline = System.currentTimeMillis() + 3000;
                    while (!go[0] && System.currentTimeMillis() < deadline) {
                    }
                    busy(30);
                    events.add("low-releases");
                }
            }
        });
        Thread medium = new Thread(new Runnable() {
            public void run() {
                busy(150);
                events.add("medium-done");
            }
        });
        Thread high = new Thread(new Runnable() {
            public void run() {
                synchronized (lock) {
                    events.add("high-locked");
                }
            }
        });
        low.setPriority(main - 3);
        medium.setPriority(main - 1);
        high.setPriority(main + 2);
        low.start();
        c.check(Waits.until(new Waits.Condition() {
            boolean holds() {
                return locked[0];
            }
        }, 2000), "the low thread takes the lock");
        medium.start();
        go[0] = true;
        high.start();
        boolean ended = Waits.ended(low, 5000) & Waits.ended(medium, 5000) & Waits.ended(high, 5000);
        c.check(ended, "the three threads end");
        c.check(events.before("low-releases", "medium-done") && events.before("high-locked", "medium-done"),
                "the lock holder runs ahead of the medium thread: " + events.text());
    }

    private PriorityTests() {
    }
}
