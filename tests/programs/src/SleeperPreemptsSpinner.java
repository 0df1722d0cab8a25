/**
 * A thread of higher priority that wakes from a sleep runs at once, though
 * the thread it interrupts never blocks: it takes over soon after its
 * wake-up time (within a tick or two on an idle machine).
 */
public class SleeperPreemptsSpinner {
    static volatile boolean woken;
    static volatile long lateness = -1;

    public static void main(String[] args) {
        final long sleep = 50;
        Thread sleeper = new Thread() {
            public void run() {
                long start = System.currentTimeMillis();
                try {
                    Thread.sleep(sleep);
                } catch (InterruptedException e) {
                    return;
                }
                lateness = System.currentTimeMillis() - start - sleep;
                woken = true;
            }
        };
        sleeper.setPriority(Thread.MAX_PRIORITY);
        sleeper.start();
        long giveUp = System.currentTimeMillis() + 10000;
        while (!woken) {
            if (System.currentTimeMillis() > giveUp) {
                System.out.println("the sleeper never ran while the spinner spun");
                System.exit(1);
            }
        }
        // Ticks are 10 ms. A loaded machine can hold the whole emulator
        // back for a while, so the bound is loose; a sleeper that waited for
        // the spinner's time to run out would still be far later.
        if (lateness < 0 || lateness > 1000) {
            System.out.println("the sleeper ran " + (int) lateness + " ms late");
            System.exit(1);
        }
        System.out.println("the sleeper preempted the spinner");
    }
}
