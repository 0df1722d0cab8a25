package java.util;

/** Work a Timer runs once or repeatedly. */
public abstract class TimerTask implements Runnable {
    /** Guards the flags and times against cancel from other threads. */
    final Object lock;
    /** Given to a timer. */
    boolean scheduled;
    /** Cancelled, or a one-shot task that has run. */
    boolean cancelled;
    long nextExecutionTime;
    /** -1 for a one-shot task, else milliseconds between runs. */
    long period;
    /** The nextExecutionTime of the latest run. */
    long scheduledExecutionTime;
    boolean fixedRate;
    /** Link in the timer thread's queue or incoming list. */
    TimerTask next;

    protected TimerTask() {
        lock = new Object();
    }

    public abstract void run();

    /**
     * Stops the task from running again. True when that stopped a scheduled
     * run: the task was scheduled and neither cancelled nor a one-shot task
     * that has already run.
     */
    public boolean cancel() {
        synchronized (lock) {
            boolean stopped = scheduled && !cancelled;
            cancelled = true;
            return stopped;
        }
    }

    /** The time the latest run was due; 0 before the first run. */
    public long scheduledExecutionTime() {
        return scheduledExecutionTime;
    }
}
