package java.lang;

/**
 * Root of the class hierarchy. An object is its three header words alone; its
 * identity hash lives in the header and its class is reached through the type
 * block the header points at, so both come from the runtime, as do monitors.
 *
 * The dispatched methods are declared in slot order: hashCode, equals, toString.
 */
public class Object {
    /** The longest wait in milliseconds whose time-out still fits a long in microseconds. */
    private static final long MAX_WAIT_MILLIS = 9223372036854775L;

    public Object() {
    }

    public int hashCode() {
        return com.torv.vm.VM.identityHashCode(this);
    }

    public boolean equals(Object obj) {
        return this == obj;
    }

    /** The class name, "@" and the hash code as unsigned lower-case hexadecimal. */
    public String toString() {
        return getClass().getName() + "@" + Integer.toHexString(hashCode());
    }

    public final Class getClass() {
        return (Class) com.torv.vm.VM.classObject(this);
    }

    /** Wakes one thread waiting on this object's monitor, which the caller must own. */
    public final void notify() {
        wake(false);
    }

    /** Wakes every thread waiting on this object's monitor, which the caller must own. */
    public final void notifyAll() {
        wake(true);
    }

    /** Waits until notified or interrupted. */
    public final void wait() throws InterruptedException {
        checkOwner();
        suspend(0);
    }

    /** Waits at most millis milliseconds; 0 waits until notified or interrupted. */
    public final void wait(long millis) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException();
        }
        checkOwner();
        suspend(waitMicros(millis, 0));
    }

    /** Waits at most millis milliseconds and nanos nanoseconds; both 0 waits without limit. */
    public final void wait(long millis, int nanos) throws InterruptedException {
        if (millis < 0 || nanos < 0 || nanos >= 1000000) {
            throw new IllegalArgumentException();
        }
        checkOwner();
        suspend(waitMicros(millis, nanos));
    }

    /**
     * The scheduler's time-out in microseconds, where 0 means no limit.
     * Waits too long for a long in microseconds are cut to the longest that
     * fits; a wait of 1..999 nanoseconds alone becomes 1 microsecond, since
     * truncating it to 0 would wait for ever.
     */
    static long waitMicros(long millis, int nanos) {
        if (millis >= MAX_WAIT_MILLIS) {
            return MAX_WAIT_MILLIS * 1000;
        }
        long micros = millis * 1000 + nanos / 1000;
        if (micros == 0 && nanos != 0) {
            return 1;
        }
        return micros;
    }

    private void checkOwner() {
        if (!holdsMonitor(this)) {
            throw new IllegalMonitorStateException();
        }
    }

    private void wake(boolean all) {
        checkOwner();
        // Without an inflated monitor nobody can be waiting.
        Object record = monitorRecord(this, false);
        if (record != null) {
            wakeWaiters(record, all);
        }
    }

    /**
     * Waits on this object's monitor for at most micros (0: no limit), then
     * throws InterruptedException when the thread was interrupted before or
     * during the wait; the interrupt is consumed either way.
     */
    private void suspend(long micros) throws InterruptedException {
        waitOnMonitor(monitorRecord(this, true), micros);
        if (takeInterrupt()) {
            throw new InterruptedException();
        }
    }

    /** True when the calling thread owns the monitor of object. */
    private static native boolean holdsMonitor(Object object);

    /** The inflated monitor record of object; with create false, null when it has none. */
    private static native Object monitorRecord(Object object, boolean create);

    /** Wakes one or all threads waiting on a monitor record. */
    private static native void wakeWaiters(Object record, boolean all);

    /**
     * Releases the monitor, waits interruptibly on it for at most micros
     * (0: no limit) and reacquires it. An interrupted thread does not wait.
     */
    private static native void waitOnMonitor(Object record, long micros);

    /** Tests and clears the calling thread's interrupted flag. */
    private static native boolean takeInterrupt();
}
