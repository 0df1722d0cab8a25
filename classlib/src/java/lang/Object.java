package java.lang;

import com.torv.vm.threads.ThreadRecord;
import com.torv.vm.threads.Monitors;

/**
 * Root of the class hierarchy. An object is its three header words alone; its
 * identity hash lives in the header and its class is reached through the type
 * block the header points at, so both come from the runtime, as do monitors.
 *
 * The dispatched methods are declared in slot order: hashCode, equals, toString.
 */
public class Object {
    public Object() {
    }

    public int hashCode() {
        return com.torv.vm.objects.VM.identityHashCode(this);
    }

    public boolean equals(Object obj) {
        return this == obj;
    }

    /** The class name, "@" and the hash code as unsigned lower-case hexadecimal. */
    public String toString() {
        return getClass().getName() + "@" + Integer.toHexString(hashCode());
    }

    public final Class getClass() {
        return (Class) com.torv.vm.objects.VM.classObject(this);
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

    /** The scheduler's time-out in microseconds for a wait, 0 meaning no limit. */
    static long waitMicros(long millis, int nanos) {
        return ThreadRecord.timeoutMicros(millis, nanos);
    }

    private void checkOwner() {
        if (!Monitors.ownsMonitor(this)) {
            throw new IllegalMonitorStateException();
        }
    }

    private void wake(boolean all) {
        checkOwner();
        // Without an inflated monitor nobody can be waiting.
        Object record = Monitors.getMonitorRecord(this, false);
        if (record != null) {
            Monitors.notifyMonitor(record, all);
        }
    }

    /**
     * Waits on this object's monitor for at most micros (0: no limit), then
     * throws InterruptedException when the thread was interrupted before or
     * during the wait; the interrupt is consumed either way.
     */
    private void suspend(long micros) throws InterruptedException {
        Monitors.waitOnMonitor(Monitors.getMonitorRecord(this, true), micros);
        if (ThreadRecord.interrupted()) {
            throw new InterruptedException();
        }
    }
}
