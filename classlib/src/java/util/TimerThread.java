package java.util;

/**
 * The thread of a Timer. It keeps its tasks in one list ordered by next
 * execution time, which only it touches; new tasks reach it through the
 * incoming list under its monitor. It ends when its timer is cancelled,
 * when a task throws, or after five seconds with nothing to do.
 */
final class TimerThread extends Thread {
    private static final long IDLE_MILLIS = 5000;
    private static final long NEVER = 0x7FFFFFFFFFFFFFFFL;

    /** The tasks ordered by nextExecutionTime. */
    private TimerTask queue;
    /** Newly scheduled tasks, newest first. */
    private TimerTask incoming;
    boolean cancelled;
    /** Set, under the monitor, when the thread ends for want of work. */
    boolean idleExit;

    /** Hands a task over; the caller holds the monitor (or owns the unstarted thread). */
    synchronized void addTask(TimerTask task) {
        task.next = incoming;
        incoming = task;
        notify();
    }

    public void run() {
        boolean normalEnd = false;
        try {
            while (true) {
                TimerTask taken;
                synchronized (this) {
                    waitForWork();
                    if (cancelled || idleExit) {
                        normalEnd = true;
                        return;
                    }
                    taken = incoming;
                    incoming = null;
                }
                while (taken != null) {
                    TimerTask next = taken.next;
                    insert(taken);
                    taken = next;
                }
                runDueTasks();
            }
        } finally {
            if (!normalEnd) {
                // A task threw: the timer is dead, so refuse further tasks.
                synchronized (this) {
                    cancelled = true;
                }
            }
        }
    }

    /** Waits, holding the monitor, until the first task is due or something arrives; sets idleExit after an idle wait. */
    private void waitForWork() {
        try {
            if (queue != null) {
                long wait = queue.nextExecutionTime - System.currentTimeMillis();
                if (wait > 0 && incoming == null && !cancelled) {
                    wait(wait);
                }
            } else if (incoming == null && !cancelled) {
                wait(IDLE_MILLIS);
                if (incoming == null) {
                    idleExit = true;
                }
            }
        } catch (InterruptedException e) {
            // Nothing interrupts a timer on purpose; the loop looks again.
        }
    }

    /**
     * Puts a task into the queue: first when it is due before the head,
     * else before the first later task whose time is not earlier.
     */
    private void insert(TimerTask task) {
        long time = task.nextExecutionTime;
        if (queue == null || time < queue.nextExecutionTime) {
            task.next = queue;
            queue = task;
            return;
        }
        TimerTask before = queue;
        while (before.next != null && before.next.nextExecutionTime < time) {
            before = before.next;
        }
        task.next = before.next;
        before.next = task;
    }

    /** Runs the first due task that is not cancelled, dropping cancelled ones on the way. */
    private void runDueTasks() {
        while (queue != null && queue.nextExecutionTime <= System.currentTimeMillis()) {
            TimerTask task = queue;
            queue = task.next;
            task.next = null;
            synchronized (task.lock) {
                if (task.cancelled) {
                    continue;
                }
                long due = task.nextExecutionTime;
                task.scheduledExecutionTime = due;
                if (task.period < 0) {
                    task.cancelled = true;
                } else {
                    long from = task.fixedRate ? due : System.currentTimeMillis();
                    task.nextExecutionTime = from + task.period;
                    if (task.nextExecutionTime < from) {
                        // A period too long for the clock means no further run in practice.
                        task.nextExecutionTime = NEVER;
                    }
                }
            }
            task.run();
            boolean again;
            synchronized (task.lock) {
                again = !task.cancelled;
            }
            if (again) {
                insert(task);
            }
            return;
        }
    }
}
