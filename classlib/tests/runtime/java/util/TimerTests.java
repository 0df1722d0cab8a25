package java.util;

import com.torv.test.Checks;

/**
 * Timer and TimerTask: the thread that idles out and is replaced, tasks
 * handed over in the milliseconds around the idle exit, cancelling, the
 * argument checks, fixed rate against fixed delay, and a task that throws.
 * Every wait is bounded by a generous deadline; no check has a tight upper
 * bound. Runs inside the runtime.
 */
public final class TimerTests {
    /** How long a test waits for something that should happen at once. */
    private static final long PATIENCE = 20000;
    /** Timers whose idle exits the hand-over test meets, and the exits each meets. */
    private static final int RACING_TIMERS = 6;
    private static final int RACE_ROUNDS = 3;
    private static final long NONE = 0x7FFFFFFFFFFFFFFFL;

    /** Records every run: its thread, its due time and when it started and ended. */
    static class Recorder extends TimerTask {
        private final long[] due = new long[64];
        private final long[] started = new long[64];
        private int runs;
        private long ended;
        private Thread thread;
        private final long sleep;

        Recorder(long sleep) {
            this.sleep = sleep;
        }

        public void run() {
            long now = System.currentTimeMillis();
            synchronized (this) {
                if (runs < due.length) {
                    due[runs] = scheduledExecutionTime();
                    started[runs] = now;
                }
                thread = Thread.currentThread();
            }
            if (sleep > 0) {
                pause(sleep);
            }
            synchronized (this) {
                runs++;
                ended = System.currentTimeMillis();
            }
        }

        synchronized int runs() {
            return runs;
        }

        synchronized long ended() {
            return ended;
        }

        synchronized Thread thread() {
            return thread;
        }

        synchronized long due(int run) {
            return due[run];
        }

        synchronized long started(int run) {
            return started[run];
        }

        /** Waits until the task has run at least n times; false when that took too long. */
        boolean awaitRuns(int n) {
            long deadline = System.currentTimeMillis() + PATIENCE;
            while (runs() < n) {
                if (System.currentTimeMillis() > deadline) {
                    return false;
                }
                pause(5);
            }
            return true;
        }
    }

    public static int run() {
        Checks c = new Checks("timers");
        idleExit(c);
        handOverAtIdleExit(c);
        cancelling(c);
        arguments(c);
        rates(c);
        throwingTask(c);
        return c.finish();
    }

    static void pause(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            // The deadlines around every wait bound the test anyway.
        }
    }

    private static boolean awaitEnd(Thread thread) {
        long deadline = System.currentTimeMillis() + PATIENCE;
        while (thread.isAlive()) {
            if (System.currentTimeMillis() > deadline) {
                return false;
            }
            pause(20);
        }
        return true;
    }

    /** The thread ends five seconds after its last task, not before; a later task runs on a new thread. */
    private static void idleExit(Checks c) {
        Timer timer = new Timer();
        Recorder first = new Recorder(0);
        timer.schedule(first, 0);
        if (!first.awaitRuns(1)) {
            c.fail("a task at delay 0 never ran");
            return;
        }
        Thread old = first.thread();
        long wait = first.ended() + 4500 - System.currentTimeMillis();
        if (wait > 0) {
            pause(wait);
        }
        c.check(old.isAlive(), "the timer thread lives 4.5 s after its task");
        c.check(awaitEnd(old), "the timer thread ends when idle");
        Recorder later = new Recorder(0);
        timer.schedule(later, 10);
        c.check(later.awaitRuns(1), "a task after the idle exit runs");
        c.check(later.thread() != null && later.thread() != old && later.thread().isAlive(), "on a new thread");
        timer.cancel();
    }

    /**
     * Tasks scheduled in the milliseconds around each timer's idle exit, a
     * different offset each time, all run. Each timer idles out five seconds
     * after its last task ended, and is given the next task about then.
     */
    private static void handOverAtIdleExit(Checks c) {
        Timer[] timers = new Timer[RACING_TIMERS];
        Recorder[] last = new Recorder[RACING_TIMERS];
        long[] target = new long[RACING_TIMERS];
        int[] given = new int[RACING_TIMERS];
        Recorder[] all = new Recorder[RACING_TIMERS * RACE_ROUNDS];
        int count = 0;
        for (int i = 0; i < RACING_TIMERS; i++) {
            timers[i] = new Timer();
            target[i] = System.currentTimeMillis() + 5000 + offset(i, 0);
        }
        long deadline = System.currentTimeMillis() + RACE_ROUNDS * 5000 + 4 * PATIENCE;
        while (count < all.length && System.currentTimeMillis() < deadline) {
            int next = -1;
            for (int i = 0; i < RACING_TIMERS; i++) {
                if (given[i] == RACE_ROUNDS) {
                    continue;
                }
                // A timer's next exit is known once its last task has ended.
                if (target[i] == NONE && last[i].runs() > 0) {
                    target[i] = last[i].ended() + 5000 + offset(i, given[i]);
                }
                if (target[i] != NONE && (next < 0 || target[i] < target[next])) {
                    next = i;
                }
            }
            if (next < 0) {
                pause(5);
                continue;
            }
            long wait = target[next] - System.currentTimeMillis();
            if (wait > 0) {
                pause(wait > 50 ? 50 : wait);
                continue;
            }
            Recorder task = new Recorder(0);
            timers[next].schedule(task, 0);
            all[count++] = task;
            last[next] = task;
            given[next]++;
            target[next] = NONE;
        }
        c.equal(all.length, count, "tasks handed over around idle exits");
        int ran = 0;
        for (int i = 0; i < count; i++) {
            if (all[i].awaitRuns(1)) {
                ran++;
            }
        }
        c.equal(count, ran, "tasks handed over around idle exits that ran");
        for (int i = 0; i < RACING_TIMERS; i++) {
            timers[i].cancel();
        }
    }

    /** -12..+12 ms around the expected exit, different for each timer and round. */
    private static int offset(int timer, int round) {
        return (timer * 5 + round * 11) % 25 - 12;
    }

    private static void cancelling(final Checks c) {
        final Timer timer = new Timer();
        Recorder queued = new Recorder(0);
        timer.schedule(queued, 300);
        Recorder repeating = new Recorder(0);
        timer.schedule(repeating, 0, 50);
        c.check(repeating.awaitRuns(2), "a repeating task runs");
        c.check(repeating.cancel(), "cancelling a repeating task stops a run");
        int runs = repeating.runs();
        c.check(!repeating.cancel(), "a second cancel stops nothing");
        timer.cancel();
        pause(500);
        c.equal(0, queued.runs(), "a queued task never runs after Timer.cancel");
        c.check(repeating.runs() <= runs + 1, "a cancelled task stops repeating");
        c.check(queued.cancel(), "a task dropped with its timer is still scheduled and not cancelled");
        for (int variant = 0; variant < 6; variant++) {
            final int v = variant;
            c.throwsExactly("java.lang.IllegalStateException", new Checks.Attempt() {
                public void run() {
                    schedule(timer, new Recorder(0), v, 10, 10);
                }
            }, "scheduling variant " + v + " after Timer.cancel");
        }
        timer.cancel();

        Timer other = new Timer();
        c.check(!new Recorder(0).cancel(), "cancelling a task never scheduled");
        Recorder once = new Recorder(0);
        other.schedule(once, 0);
        c.check(once.awaitRuns(1), "a one-shot task runs");
        c.check(!once.cancel(), "cancelling a one-shot task that has run");
        Recorder pending = new Recorder(0);
        other.schedule(pending, 100000);
        c.check(pending.cancel(), "cancelling a pending task");
        other.cancel();
    }

    /** Schedules by one of the six public variants: delay, Date, and the four repeating ones. */
    static void schedule(Timer timer, TimerTask task, int variant, long delay, long period) {
        Date when = new Date(delay < 0 ? delay : System.currentTimeMillis() + delay);
        switch (variant) {
            case 0:
                timer.schedule(task, delay);
                break;
            case 1:
                timer.schedule(task, when);
                break;
            case 2:
                timer.schedule(task, delay, period);
                break;
            case 3:
                timer.schedule(task, when, period);
                break;
            case 4:
                timer.scheduleAtFixedRate(task, delay, period);
                break;
            default:
                timer.scheduleAtFixedRate(task, when, period);
                break;
        }
    }

    private static void expect(Checks c, String exception, final Timer timer, final TimerTask task,
            final int variant, final long delay, final long period, String what) {
        c.throwsExactly(exception, new Checks.Attempt() {
            public void run() {
                schedule(timer, task, variant, delay, period);
            }
        }, what + " (variant " + variant + ")");
    }

    private static void arguments(Checks c) {
        Timer timer = new Timer();
        Recorder twice = new Recorder(0);
        timer.schedule(twice, 100000);
        Timer other = new Timer();
        Recorder cancelled = new Recorder(0);
        cancelled.cancel();
        for (int v = 0; v < 6; v++) {
            expect(c, "java.lang.IllegalArgumentException", timer, new Recorder(0), v, -1, 10, "a negative delay");
            expect(c, "java.lang.IllegalStateException", timer, twice, v, 10, 10, "a task scheduled twice");
            expect(c, "java.lang.IllegalStateException", other, twice, v, 10, 10, "a task on a second timer");
            expect(c, "java.lang.IllegalStateException", timer, cancelled, v, 10, 10, "a cancelled task");
            expect(c, "java.lang.NullPointerException", timer, null, v, 10, 10, "a null task");
            if (v >= 2) {
                expect(c, "java.lang.IllegalArgumentException", timer, new Recorder(0), v, 10, 0, "period 0");
                expect(c, "java.lang.IllegalArgumentException", timer, new Recorder(0), v, 10, -5, "a negative period");
            }
        }
        Recorder late = new Recorder(0);
        timer.schedule(late, new Date(0));
        c.check(late.awaitRuns(1), "a task due in the past runs at once");
        c.check(late.due(0) == 0, "its scheduledExecutionTime is its date");
        timer.cancel();
        other.cancel();
    }

    /**
     * Behind a task that blocks the timer for 600 ms, a fixed-rate task runs
     * every missed period back to back and keeps its times; a fixed-delay
     * task runs once and then waits its period from that run.
     */
    private static void rates(Checks c) {
        Timer timer = new Timer();
        Recorder blocker = new Recorder(600);
        Recorder rate = new Recorder(0);
        Recorder delay = new Recorder(0);
        timer.schedule(blocker, 0);
        timer.scheduleAtFixedRate(rate, 50, 100);
        timer.schedule(delay, 50, 100);
        boolean ran = rate.awaitRuns(8) && delay.awaitRuns(3);
        timer.cancel();
        if (!ran) {
            c.fail("fixed-rate and fixed-delay tasks did not run");
            return;
        }
        long blockedUntil = blocker.ended();
        long first = rate.due(0);
        boolean periodic = true;
        int missed = 0;
        for (int k = 0; k < 8; k++) {
            periodic &= rate.due(k) == first + 100 * k && rate.started(k) >= rate.due(k);
            if (rate.due(k) < blockedUntil) {
                missed++;
            }
        }
        c.check(periodic, "fixed-rate runs keep their times");
        c.check(missed >= 5, "fixed rate catches up with the missed runs (" + missed + ")");
        c.check(delay.started(0) >= blockedUntil, "the fixed-delay task waits for the blocker");
        c.check(delay.due(1) >= blockedUntil + 100, "fixed delay counts its period from the late run");
        c.check(delay.due(2) >= delay.due(1) + 100, "and from each run after it");
    }

    /** A task that throws ends its timer: the tasks after it never run and scheduling fails. */
    private static void throwingTask(Checks c) {
        Timer timer = new Timer();
        Recorder after = new Recorder(0);
        final boolean[] thrown = {false};
        TimerTask thrower = new TimerTask() {
            public void run() {
                thrown[0] = true;
                throw new RuntimeException("a task that throws (expected in this test)");
            }
        };
        timer.schedule(thrower, 0);
        timer.schedule(after, 300);
        long deadline = System.currentTimeMillis() + PATIENCE;
        while (!thrown[0] && System.currentTimeMillis() < deadline) {
            pause(10);
        }
        c.check(thrown[0], "the throwing task ran");
        pause(500);
        c.equal(0, after.runs(), "the task after it never runs");
        final Timer dead = timer;
        c.throwsExactly("java.lang.IllegalStateException", new Checks.Attempt() {
            public void run() {
                dead.schedule(new Recorder(0), 10);
            }
        }, "scheduling on a timer whose task threw");
    }

    private TimerTests() {
    }
}
