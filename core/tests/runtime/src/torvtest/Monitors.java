package torvtest;

/** Questions about monitors that tests ask without the runtime's internals. */
final class Monitors {
    /** True when the calling thread holds the monitor of object (notify is allowed only then). */
    static boolean owns(Object object) {
        try {
            object.notify();
            return true;
        } catch (IllegalMonitorStateException e) {
            return false;
        }
    }

    /** True when a new thread can enter the monitor of object within two seconds. */
    static boolean takenByAnother(final Object object) {
        final boolean[] entered = new boolean[1];
        Thread other = new Thread(new Runnable() {
            public void run() {
                synchronized (object) {
                    entered[0] = true;
                }
            }
        });
        other.start();
        return Waits.ended(other, 2000) && entered[0];
    }

    private Monitors() {
    }
}
