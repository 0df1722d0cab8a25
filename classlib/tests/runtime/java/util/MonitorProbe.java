package java.util;

import com.torv.test.Checks;

/**
 * Whether a call waits for another thread that holds an object's monitor:
 * a second thread takes the monitor and keeps it for a while, and the call
 * made meanwhile must finish only after the release (locking) or before it
 * (not locking).
 */
final class MonitorProbe extends Thread {
    private final Object lock;
    private volatile boolean holding;
    private volatile boolean released;

    private MonitorProbe(Object lock) {
        this.lock = lock;
    }

    public void run() {
        synchronized (lock) {
            holding = true;
            try {
                Thread.sleep(30);
            } catch (InterruptedException e) {
                // Released early; the check below then reads the order wrongly and fails.
            }
            released = true;
        }
    }

    static void check(Checks c, Object lock, Checks.Attempt call, boolean locks, String what) {
        MonitorProbe holder = new MonitorProbe(lock);
        holder.start();
        try {
            while (!holder.holding) {
                Thread.sleep(1);
            }
            call.run();
            boolean waited = holder.released;
            holder.join();
            c.check(waited == locks, what + (locks ? " waits for" : " does not wait for") + " the monitor's holder");
        } catch (Throwable t) {
            c.fail(what + " with the monitor held elsewhere threw " + t);
        }
    }
}
