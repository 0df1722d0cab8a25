package java.util;

/**
 * Runs tasks on one background thread, once or repeatedly, in the order of
 * their times. The thread ends by itself after five seconds without work,
 * and the next task scheduled starts a fresh one.
 */
public class Timer {
    private TimerThread thread;

    public Timer() {
        thread = new TimerThread();
        thread.start();
    }

    /** Runs the task once, delay milliseconds from now. */
    public void schedule(TimerTask task, long delay) {
        checkDelay(delay);
        schedule(task, System.currentTimeMillis() + delay, -1, false);
    }

    /** Runs the task once at the time given. */
    public void schedule(TimerTask task, Date time) {
        schedule(task, time.getTime(), -1, false);
    }

    /** Runs the task from delay milliseconds on, each run period milliseconds after the previous one ended. */
    public void schedule(TimerTask task, long delay, long period) {
        checkDelay(delay);
        schedule(task, System.currentTimeMillis() + delay, period, false);
    }

    public void schedule(TimerTask task, Date firstTime, long period) {
        schedule(task, firstTime.getTime(), period, false);
    }

    /** Runs the task from delay milliseconds on, each run period milliseconds after the previous one was due. */
    public void scheduleAtFixedRate(TimerTask task, long delay, long period) {
        checkDelay(delay);
        schedule(task, System.currentTimeMillis() + delay, period, true);
    }

    public void scheduleAtFixedRate(TimerTask task, Date firstTime, long period) {
        schedule(task, firstTime.getTime(), period, true);
    }

    /** Ends the timer: queued tasks never run, and scheduling fails from now on. */
    public void cancel() {
        while (true) {
            TimerThread current = thread;
            synchronized (current) {
                // A scheduler replaces an idle thread only under its monitor.
                if (current == thread) {
                    current.cancelled = true;
                    current.notify();
                    return;
                }
            }
        }
    }

    private static void checkDelay(long delay) {
        if (delay < 0) {
            throw new IllegalArgumentException();
        }
    }

    /**
     * Gives the task to the timer's thread, or to a new one when the thread
     * ended by idling. The idle test and the hand-over happen under the
     * thread's monitor, where the thread decides to idle out, so a task is
     * never left with a thread that has already ended.
     */
    private void schedule(TimerTask task, long time, long period, boolean fixedRate) {
        if (time < 0 || (period != -1 && period < 1)) {
            throw new IllegalArgumentException();
        }
        if (task == null) {
            throw new NullPointerException();
        }
        while (true) {
            TimerThread current = thread;
            synchronized (current) {
                if (current != thread) {
                    continue;
                }
                if (current.cancelled || (!current.idleExit && !current.isAlive())) {
                    throw new IllegalStateException();
                }
                synchronized (task.lock) {
                    if (task.cancelled || task.scheduled) {
                        throw new IllegalStateException();
                    }
                    task.scheduled = true;
                    task.nextExecutionTime = time;
                    task.period = period;
                    task.fixedRate = fixedRate;
                }
                if (current.idleExit) {
                    TimerThread fresh = new TimerThread();
                    thread = fresh;
                    fresh.addTask(task);
                    fresh.start();
                } else {
                    current.addTask(task);
                }
                return;
            }
        }
    }
}
