package java.lang;

import com.torv.vm.threads.Scheduler;
import com.torv.vm.threads.ThreadRecord;

/**
 * A Java thread: the public face of its runtime record, which holds the
 * name, the priorities and all scheduling state. Every thread runs on the
 * runtime's green-thread scheduler.
 *
 * The field order is fixed: the runtime reads the record from the first field.
 */
public class Thread implements Runnable {
    public static final int MIN_PRIORITY = 1;
    public static final int NORM_PRIORITY = 5;
    public static final int MAX_PRIORITY = 10;

    /** The longest sleep in milliseconds whose microseconds still fit a long. */
    private static final long MAX_SLEEP_MILLIS = 9223372036854775L;

    private final ThreadRecord record;
    private final Runnable target;

    public Thread() {
        this(null, null);
    }

    public Thread(Runnable target) {
        this(target, null);
    }

    public Thread(String name) {
        this(null, name);
    }

    /**
     * A new thread with the creating thread's priority (5 when that is not a
     * Java priority), registered with the scheduler: java.lang.Error when the
     * thread table is full.
     */
    public Thread(Runnable target, String name) {
        this.target = target;
        record = ThreadRecord.create(this, target != null ? (Object) target : this, name);
    }

    public static Thread currentThread() {
        return ThreadRecord.currentJavaThread();
    }

    /** Lets the threads of the same priority run first. */
    public static void yield() {
        ThreadRecord.yield();
    }

    /** Sleeps for millis milliseconds; an interrupt, before or during, ends it with InterruptedException. */
    public static void sleep(long millis) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException();
        }
        if (millis > MAX_SLEEP_MILLIS) {
            millis = MAX_SLEEP_MILLIS;
        }
        ThreadRecord.sleep(millis * 1000);
        if (ThreadRecord.interrupted()) {
            throw new InterruptedException();
        }
    }

    /** Makes the thread runnable; one of higher priority than the caller runs at once. */
    public synchronized void start() {
        ThreadRecord.start(record, true);
    }

    public void run() {
        if (target != null) {
            target.run();
        }
    }

    public final boolean isAlive() {
        return ThreadRecord.isAlive(record);
    }

    public void interrupt() {
        ThreadRecord.interrupt(record);
    }

    /** Waits until the thread has ended; an interrupt ends the wait with InterruptedException. */
    public final void join() throws InterruptedException {
        ThreadRecord.join(record, 0, 0);
        if (ThreadRecord.interrupted()) {
            throw new InterruptedException();
        }
    }

    /**
     * The priority reported from now on, and the thread's scheduling
     * priority: a thread of higher priority runs first.
     */
    public final void setPriority(int newPriority) {
        if (newPriority < MIN_PRIORITY || newPriority > MAX_PRIORITY) {
            throw new IllegalArgumentException();
        }
        ThreadRecord.setRequestedPriority(record, newPriority);
        ThreadRecord.changePriority(record, newPriority);
    }

    public final int getPriority() {
        return ThreadRecord.requestedPriority(record);
    }

    /** The name given, else "Thread-" and the serial number, fixed on the first request. */
    public final String getName() {
        String name = ThreadRecord.name(record);
        if (name == null) {
            name = "Thread-" + ThreadRecord.serial(record);
            ThreadRecord.setName(record, name);
        }
        return name;
    }

    public static int activeCount() {
        return Scheduler.activeCount();
    }

    public String toString() {
        return "Thread[" + getName() + "," + getPriority() + ",]";
    }
}
