package torvtest;

import com.torv.test.Checks;

/**
 * Threads: their life (isAlive before, during and after), names, priority
 * values, sleep and its time, yield, join, interrupts of sleeping threads,
 * and preemption of busy loops that make no calls. Every wait is bounded.
 * Runs inside the runtime and on the JDK.
 */
public final class ThreadTests {
    /** A thread that runs until told to stop, or two seconds at most. */
    static final class Held implements Runnable {
        volatile boolean started;
        volatile boolean stop;

        public void run() {
            started = true;
            long deadline = System.currentTimeMillis() + 2000;
            while (!stop && System.currentTimeMillis() < deadline) {
                Waits.pause(1);
            }
        }
    }

    /** Counts as fast as it can, with no call in its loop but a rare look at the clock. */
    static final class Spinner implements Runnable {
        volatile boolean stop;
        volatile int count;
        private final long deadline;

        Spinner(long deadline) {
            this.deadline = deadline;
        }

        public void run() {
            while (!stop) {
                count++;
                if ((count & 0xFFFFF) == 0 && System.currentTimeMillis() > deadline) {
                    break;
                }
            }
        }
    }

    public static int run() {
        Checks c = new Checks("threads");
        life(c);
        names(c);
        priorities(c);
        sleeping(c);
        yielding(c);
        joining(c);
        interrupting(c);
        preemption(c);
        return c.finish();
    }

    private static void life(Checks c) {
        Held held = new Held();
        Thread thread = new Thread(held);
        c.check(!thread.isAlive(), "not alive before start");
        int before = Thread.activeCount();
        thread.start();
        c.check(thread.isAlive(), "alive after start");
        c.check(Waits.until(startedOf(held), 2000), "the target's run is called");
        c.check(thread.isAlive(), "alive while running");
        c.check(Thread.activeCount() >= before + 1, "activeCount counts the running thread");
        c.throwsExactly("java.lang.IllegalThreadStateException", startOf(thread), "a second start");
        held.stop = true;
        c.check(Waits.ended(thread, 2000), "ends when its run returns");
        c.check(!thread.isAlive(), "not alive after the end");
        c.throwsExactly("java.lang.IllegalThreadStateException", startOf(thread), "start after the end");

        final Thread[] inside = new Thread[1];
        Thread subclass = new Thread() {
            public void run() {
                inside[0] = Thread.currentThread();
            }
        };
        subclass.start();
        c.check(Waits.ended(subclass, 2000) && inside[0] == subclass, "a subclass's run sees itself as currentThread");
        Thread plain = new Thread();
        plain.start();
        c.check(Waits.ended(plain, 2000), "a thread without target ends at once");
        c.check(Thread.currentThread() != null && Thread.currentThread() == Thread.currentThread(), "the running thread");
    }

    private static Waits.Condition startedOf(final Held held) {
        return new Waits.Condition() {
            boolean holds() {
                return held.started;
            }
        };
    }

    private static Checks.Attempt startOf(final Thread thread) {
        return new Checks.Attempt() {
            public void run() {
                thread.start();
            }
        };
    }

    private static void names(Checks c) {
        Thread named = new Thread("worker");
        c.equal("worker", named.getName(), "a given name");
        Thread namedTarget = new Thread(new Held(), "target");
        c.equal("target", namedTarget.getName(), "a given name with a target");
        Thread first = new Thread();
        Thread second = new Thread(new Held());
        String a = first.getName();
        String b = second.getName();
        c.check(a.startsWith("Thread-") && b.startsWith("Thread-") && !a.equals(b), "default names differ: " + a + ", " + b);
        c.equal(a, first.getName(), "a default name stays");
    }

    private static void priorities(Checks c) {
        Thread thread = new Thread();
        c.equal(Thread.currentThread().getPriority(), thread.getPriority(), "a new thread takes its creator's priority");
        thread.setPriority(Thread.MAX_PRIORITY);
        c.equal(10, thread.getPriority(), "MAX_PRIORITY");
        thread.setPriority(Thread.MIN_PRIORITY);
        c.equal(1, thread.getPriority(), "MIN_PRIORITY");
        thread.setPriority(7);
        c.equal(7, thread.getPriority(), "priority 7");
        c.equal(5, Thread.NORM_PRIORITY, "NORM_PRIORITY");
        final Thread t = thread;
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                t.setPriority(11);
            }
        }, "priority 11");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                t.setPriority(0);
            }
        }, "priority 0");
        c.equal(7, thread.getPriority(), "a refused priority changes nothing");
    }

    private static void sleeping(Checks c) {
        long start = System.currentTimeMillis();
        boolean interrupted = false;
        try {
            Thread.sleep(50);
        } catch (InterruptedException e) {
            interrupted = true;
        }
        c.took(Waits.since(start), 50, 2000, "sleep(50)");
        c.check(!interrupted, "sleep(50) is not interrupted");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() throws InterruptedException {
                Thread.sleep(-1);
            }
        }, "sleep(-1)");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() throws InterruptedException {
                Thread.sleep(0);
            }
        }) == null, "sleep(0) returns");

        // A sleeper wakes while another thread sleeps longer.
        final long[] woke = new long[2];
        final long begin = System.currentTimeMillis();
        Thread shortSleeper = sleeper(20, woke, 0, begin);
        Thread longSleeper = sleeper(80, woke, 1, begin);
        longSleeper.start();
        shortSleeper.start();
        c.check(Waits.ended(shortSleeper, 2000) && Waits.ended(longSleeper, 2000), "both sleepers end");
        c.took(woke[0], 20, 2000, "the short sleeper");
        c.took(woke[1], 80, 2000, "the long sleeper");
        c.check(woke[0] < woke[1], "the short sleeper wakes first");
    }

    private static Thread sleeper(final int millis, final long[] woke, final int index, final long begin) {
        return new Thread(new Runnable() {
            public void run() {
                Waits.pause(millis);
                woke[index] = Waits.since(begin);
            }
        });
    }

    private static void yielding(Checks c) {
        final int[] rounds = new int[2];
        Thread[] threads = new Thread[2];
        for (int i = 0; i < 2; i++) {
            final int me = i;
            threads[i] = new Thread(new Runnable() {
                public void run() {
                    for (int k = 0; k < 50; k++) {
                        rounds[me]++;
                        Thread.yield();
                    }
                }
            });
        }
        threads[0].start();
        threads[1].start();
        c.check(Waits.ended(threads[0], 2000) && Waits.ended(threads[1], 2000), "threads that yield end");
        c.check(rounds[0] == 50 && rounds[1] == 50, "both yielding threads finished their rounds");
        Thread.yield();
    }

    private static void joining(Checks c) {
        final boolean[] done = new boolean[1];
        Thread worker = new Thread(new Runnable() {
            public void run() {
                Waits.pause(30);
                done[0] = true;
            }
        });
        worker.start();
        long start = System.currentTimeMillis();
        boolean interrupted = false;
        try {
            worker.join();
        } catch (InterruptedException e) {
            interrupted = true;
        }
        c.check(!interrupted && done[0] && !worker.isAlive(), "join returns when the thread has ended");
        c.took(Waits.since(start), 29, 2000, "join of a thread that sleeps 30 ms");
        start = System.currentTimeMillis();
        try {
            worker.join();
        } catch (InterruptedException e) {
            interrupted = true;
        }
        c.check(!interrupted && Waits.since(start) < 100, "join of an ended thread returns at once");
        Thread unstarted = new Thread();
        try {
            unstarted.join();
        } catch (InterruptedException e) {
            interrupted = true;
        }
        c.check(!interrupted, "join of a thread never started returns");
    }

    private static void interrupting(Checks c) {
        final long[] slept = {-1};
        final boolean[] caught = new boolean[1];
        Thread sleeper = new Thread(new Runnable() {
            public void run() {
                long start = System.currentTimeMillis();
                try {
                    Thread.sleep(3000);
                } catch (InterruptedException e) {
                    caught[0] = true;
                }
                slept[0] = Waits.since(start);
            }
        });
        sleeper.start();
        Waits.pause(20);
        sleeper.interrupt();
        c.check(Waits.ended(sleeper, 4000), "the interrupted sleeper ends");
        c.check(caught[0], "an interrupted sleep throws InterruptedException");
        c.check(slept[0] >= 0 && slept[0] < 1500, "the interrupt ends the sleep early: " + (int) slept[0] + " ms");

        Thread.currentThread().interrupt();
        c.throwsExactly("java.lang.InterruptedException", new Checks.Attempt() {
            public void run() throws InterruptedException {
                Thread.sleep(0);
            }
        }, "sleep(0) of an interrupted thread");
        long start = System.currentTimeMillis();
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() throws InterruptedException {
                Thread.sleep(10);
            }
        }) == null, "the interrupt was consumed");
        c.took(Waits.since(start), 10, 2000, "the sleep after a consumed interrupt");

        Thread.currentThread().interrupt();
        start = System.currentTimeMillis();
        c.throwsExactly("java.lang.InterruptedException", new Checks.Attempt() {
            public void run() throws InterruptedException {
                Thread.sleep(1000);
            }
        }, "an interrupt set before a long sleep");
        c.check(Waits.since(start) < 500, "an interrupted thread does not start a sleep");
    }

    private static void preemption(Checks c) {
        long deadline = System.currentTimeMillis() + 3000;
        Spinner first = new Spinner(deadline);
        Spinner second = new Spinner(deadline);
        Thread one = new Thread(first);
        Thread two = new Thread(second);
        one.start();
        two.start();
        long start = System.currentTimeMillis();
        Waits.pause(150);
        int firstCount = first.count;
        int secondCount = second.count;
        long slept = Waits.since(start);
        first.stop = true;
        second.stop = true;
        c.check(Waits.ended(one, 4000) && Waits.ended(two, 4000), "the busy threads end");
        c.check(slept < 2500, "a sleeper is woken while two threads spin: " + (int) slept + " ms");
        c.check(firstCount > 0 && secondCount > 0, "two busy threads of equal priority both progress: " + firstCount
                + ", " + secondCount);
    }

    private ThreadTests() {
    }
}
