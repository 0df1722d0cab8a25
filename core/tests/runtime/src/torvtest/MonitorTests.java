package torvtest;

import com.torv.test.Checks;

/**
 * Monitors: mutual exclusion of synchronized methods and blocks, recursion
 * on one monitor, wait (also with several holds), notify and notifyAll,
 * timed waits, interrupts of waiting threads, IllegalMonitorStateException
 * without the lock, and producers and consumers over a bounded buffer.
 * Every wait is bounded. Runs inside the runtime and on the JDK.
 */
public final class MonitorTests {
    /** A counter whose increment is a read and a write with a thread switch between. */
    static final class Counter {
        int value;

        synchronized void increment() {
            int read = value;
            Thread.yield();
            value = read + 1;
        }
    }

    /** A fixed-size FIFO of ints; put and take give up at a deadline. */
    static final class BoundedBuffer {
        private final int[] items;
        private int head;
        private int size;

        BoundedBuffer(int capacity) {
            items = new int[capacity];
        }

        synchronized boolean put(int item, long deadline) throws InterruptedException {
            while (size == items.length) {
                if (System.currentTimeMillis() > deadline) {
                    return false;
                }
                wait(50);
            }
            items[(head + size) % items.length] = item;
            size++;
            notifyAll();
            return true;
        }

        /** The oldest item, or -1 at the deadline. */
        synchronized int take(long deadline) throws InterruptedException {
            while (size == 0) {
                if (System.currentTimeMillis() > deadline) {
                    return -1;
                }
                wait(50);
            }
            int item = items[head];
            head = (head + 1) % items.length;
            size--;
            notifyAll();
            return item;
        }
    }

    private static final int PRODUCERS = 3;
    private static final int CONSUMERS = 3;
    private static final int ITEMS_EACH = 100;

    public static int run() {
        Checks c = new Checks("monitors");
        exclusion(c);
        recursion(c);
        waitingWithHolds(c);
        timedWait(c);
        notifying(c);
        interruptedWaits(c);
        withoutTheLock(c);
        producersAndConsumers(c);
        return c.finish();
    }

    private static void exclusion(Checks c) {
        final Counter counter = new Counter();
        Thread[] threads = new Thread[4];
        for (int i = 0; i < threads.length; i++) {
            final boolean useBlock = i % 2 == 0;
            threads[i] = new Thread(new Runnable() {
                public void run() {
                    for (int k = 0; k < 100; k++) {
                        if (useBlock) {
                            // The same monitor as the synchronized method's.
                            synchronized (counter) {
                                int read = counter.value;
                                Thread.yield();
                                counter.value = read + 1;
                            }
                        } else {
                            counter.increment();
                        }
                    }
                }
            });
        }
        for (int i = 0; i < threads.length; i++) {
            threads[i].start();
        }
        boolean ended = true;
        for (int i = 0; i < threads.length; i++) {
            ended &= Waits.ended(threads[i], 4000);
        }
        c.check(ended, "the incrementing threads end");
        c.equal(400, counter.value, "no increment lost between synchronized methods and blocks");
    }

    private static void recursion(Checks c) {
        Object lock = new Object();
        boolean[] owned = new boolean[4];
        synchronized (lock) {
            synchronized (lock) {
                synchronized (lock) {
                    owned[0] = Monitors.owns(lock);
                }
                owned[1] = Monitors.owns(lock);
            }
            owned[2] = Monitors.owns(lock);
        }
        owned[3] = Monitors.owns(lock);
        c.check(owned[0] && owned[1] && owned[2], "each level of a recursive hold owns the monitor");
        c.check(!owned[3], "the monitor is free after the last exit");
        c.check(Monitors.takenByAnother(lock), "another thread takes it afterwards");
    }

    private static void waitingWithHolds(Checks c) {
        final Object lock = new Object();
        final boolean[] took = new boolean[1];
        Thread other = new Thread(new Runnable() {
            public void run() {
                synchronized (lock) {
                    took[0] = true;
                    lock.notify();
                }
            }
        });
        boolean[] owned = new boolean[3];
        long elapsed;
        boolean interrupted = false;
        synchronized (lock) {
            synchronized (lock) {
                synchronized (lock) {
                    other.start();
                    long start = System.currentTimeMillis();
                    try {
                        lock.wait(2000);
                    } catch (InterruptedException e) {
                        interrupted = true;
                    }
                    elapsed = Waits.since(start);
                    owned[0] = Monitors.owns(lock);
                }
                owned[1] = Monitors.owns(lock);
            }
            owned[2] = Monitors.owns(lock);
        }
        c.check(!interrupted && took[0], "wait with three holds lets another thread take the monitor");
        c.check(elapsed < 1500, "the other thread's notify ends the wait: " + (int) elapsed + " ms");
        c.check(owned[0] && owned[1] && owned[2], "all three holds are back after the wait");
        c.check(!Monitors.owns(lock), "and end with their blocks");
        c.check(Waits.ended(other, 2000), "the notifying thread ends");
    }

    private static void timedWait(Checks c) {
        Object lock = new Object();
        long start = System.currentTimeMillis();
        boolean interrupted = false;
        synchronized (lock) {
            try {
                lock.wait(50);
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        c.took(Waits.since(start), 50, 2000, "wait(50) without notify");
        c.check(!interrupted, "a timed wait ends without an interrupt");
    }

    /** State of threads waiting on one lock, guarded by the lock. */
    static final class Waiters {
        int ready;
        int woken;
        int timedOut;
    }

    private static void notifying(Checks c) {
        final Object lock = new Object();
        final Waiters state = new Waiters();
        Thread[] threads = new Thread[3];
        for (int i = 0; i < threads.length; i++) {
            final boolean forever = i == 0;
            threads[i] = new Thread(new Runnable() {
                public void run() {
                    synchronized (lock) {
                        state.ready++;
                        long start = System.currentTimeMillis();
                        try {
                            if (forever) {
                                lock.wait();
                            } else {
                                lock.wait(3000);
                            }
                        } catch (InterruptedException e) {
                        }
                        state.woken++;
                        if (Waits.since(start) >= 2900) {
                            state.timedOut++;
                        }
                    }
                }
            });
            threads[i].start();
        }
        c.check(Waits.until(new Waits.Condition() {
            boolean holds() {
                synchronized (lock) {
                    return state.ready == 3;
                }
            }
        }, 2000), "three threads wait");
        synchronized (lock) {
            lock.notify();
        }
        Waits.pause(50);
        synchronized (lock) {
            c.equal(1, state.woken, "notify wakes one waiter");
            lock.notifyAll();
        }
        c.check(Waits.until(new Waits.Condition() {
            boolean holds() {
                synchronized (lock) {
                    return state.woken == 3;
                }
            }
        }, 2000), "notifyAll wakes the others");
        c.equal(0, state.timedOut, "no waiter ran into its time-out");
        for (int i = 0; i < threads.length; i++) {
            c.check(Waits.ended(threads[i], 2000), "waiter " + i + " ends");
        }
    }

    private static void interruptedWaits(Checks c) {
        final Object lock = new Object();
        final boolean[] state = new boolean[3]; // waiting, caught, owned after the catch
        final long[] waited = {-1};
        Thread waiter = new Thread(new Runnable() {
            public void run() {
                synchronized (lock) {
                    state[0] = true;
                    long start = System.currentTimeMillis();
                    try {
                        lock.wait(3000);
                    } catch (InterruptedException e) {
                        state[1] = true;
                        state[2] = Monitors.owns(lock);
                    }
                    waited[0] = Waits.since(start);
                }
            }
        });
        waiter.start();
        c.check(Waits.until(new Waits.Condition() {
            boolean holds() {
                synchronized (lock) {
                    return state[0];
                }
            }
        }, 2000), "the thread waits");
        waiter.interrupt();
        c.check(Waits.ended(waiter, 4000), "the interrupted waiter ends");
        c.check(state[1], "an interrupted wait throws InterruptedException");
        c.check(state[2], "the interrupted waiter holds the monitor again in its handler");
        c.check(waited[0] >= 0 && waited[0] < 1500, "the interrupt ends the wait early: " + (int) waited[0] + " ms");

        Thread.currentThread().interrupt();
        long start = System.currentTimeMillis();
        Throwable t;
        boolean owned;
        synchronized (lock) {
            t = Checks.thrown(new Checks.Attempt() {
                public void run() throws InterruptedException {
                    lock.wait(1000);
                }
            });
            owned = Monitors.owns(lock);
        }
        c.equal("java.lang.InterruptedException", Checks.nameOf(t), "wait of an interrupted thread");
        c.check(Waits.since(start) < 500 && owned, "it returns at once, still holding the monitor");
    }

    private static void withoutTheLock(Checks c) {
        final Object lock = new Object();
        final Object other = new Object();
        String imse = "java.lang.IllegalMonitorStateException";
        c.throwsExactly(imse, new Checks.Attempt() {
            public void run() throws InterruptedException {
                lock.wait();
            }
        }, "wait()");
        c.throwsExactly(imse, new Checks.Attempt() {
            public void run() throws InterruptedException {
                lock.wait(10);
            }
        }, "wait(10)");
        c.throwsExactly(imse, new Checks.Attempt() {
            public void run() {
                lock.notifyAll();
            }
        }, "notifyAll()");
        c.throwsExactly(imse, new Checks.Attempt() {
            public void run() {
                synchronized (other) {
                    lock.notify();
                }
            }
        }, "notify() holding another object's monitor");
        ThreadTests.Held held = new ThreadTests.Held();
        final boolean[] holding = new boolean[1];
        final ThreadTests.Held inner = held;
        Thread holder = new Thread(new Runnable() {
            public void run() {
                synchronized (lock) {
                    holding[0] = true;
                    inner.run();
                }
            }
        });
        holder.start();
        c.check(Waits.until(new Waits.Condition() {
            boolean holds() {
                return holding[0];
            }
        }, 2000), "another thread holds the monitor");
        c.throwsExactly(imse, new Checks.Attempt() {
            public void run() {
                lock.notify();
            }
        }, "notify() while another thread holds the monitor");
        held.stop = true;
        c.check(Waits.ended(holder, 3000), "the holding thread ends");
    }

    private static void producersAndConsumers(Checks c) {
        final BoundedBuffer buffer = new BoundedBuffer(4);
        final int total = PRODUCERS * ITEMS_EACH;
        final int[] delivered = new int[total];
        final int[] taken = new int[1];
        final int[] outOfOrder = new int[1];
        final long deadline = System.currentTimeMillis() + 5000;
        Thread[] threads = new Thread[PRODUCERS + CONSUMERS];
        for (int p = 0; p < PRODUCERS; p++) {
            final int base = p * ITEMS_EACH;
            threads[p] = new Thread(new Runnable() {
                public void run() {
                    try {
                        for (int i = 0; i < ITEMS_EACH; i++) {
                            if (!buffer.put(base + i, deadline)) {
                                return;
                            }
                        }
                    } catch (InterruptedException e) {
                    }
                }
            });
        }
        for (int k = 0; k < CONSUMERS; k++) {
            threads[PRODUCERS + k] = new Thread(new Runnable() {
                public void run() {
                    int[] last = new int[PRODUCERS];
                    for (int p = 0; p < PRODUCERS; p++) {
                        last[p] = -1;
                    }
                    try {
                        while (true) {
                            synchronized (taken) {
                                if (taken[0] == total) {
                                    return;
                                }
                            }
                            // Short rounds, so that a consumer notices when the others took the last items.
                            long round = System.currentTimeMillis() + 100;
                            int item = buffer.take(round < deadline ? round : deadline);
                            if (item < 0) {
                                if (System.currentTimeMillis() > deadline) {
                                    return;
                                }
                                continue;
                            }
                            synchronized (taken) {
                                taken[0]++;
                                delivered[item]++;
                                int producer = item / ITEMS_EACH;
                                if (item <= last[producer]) {
                                    outOfOrder[0]++;
                                }
                                last[producer] = item;
                            }
                        }
                    } catch (InterruptedException e) {
                    }
                }
            });
        }
        for (int i = 0; i < threads.length; i++) {
            threads[i].start();
        }
        boolean ended = true;
        for (int i = 0; i < threads.length; i++) {
            ended &= Waits.ended(threads[i], 7000);
        }
        c.check(ended, "producers and consumers end");
        int missing = 0;
        int twice = 0;
        for (int i = 0; i < total; i++) {
            if (delivered[i] == 0) {
                missing++;
            } else if (delivered[i] > 1) {
                twice++;
            }
        }
        c.equal(total, taken[0], "items taken");
        c.equal(0, missing, "items never delivered");
        c.equal(0, twice, "items delivered more than once");
        c.equal(0, outOfOrder[0], "items a consumer got out of their producer's order");
    }

    private MonitorTests() {
    }
}
