/**
 * Threads that are never started are not alive and hold no slot of the
 * thread table: far more of them than the table has slots still leave room
 * to start threads, and Thread.activeCount counts only the started ones.
 */
public class ManyUnstartedThreads {
    static int failures;

    static void check(boolean ok, String what) {
        if (!ok) {
            System.out.println("FAILED: " + what);
            failures++;
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Thread[] kept = new Thread[100];
        for (int i = 0; i < kept.length; i++) {
            kept[i] = new Thread();
        }
        for (int i = 0; i < 200; i++) {
            new Thread();
        }
        System.gc();
        check(Thread.activeCount() == 1, "only main is active, not " + Thread.activeCount());
        check(!kept[0].isAlive(), "an unstarted thread is not alive");
        final int[] ran = new int[1];
        Thread[] started = new Thread[10];
        for (int i = 0; i < started.length; i++) {
            started[i] = new Thread() {
                public void run() {
                    synchronized (ran) {
                        ran[0]++;
                    }
                }
            };
            started[i].start();
        }
        for (int i = 0; i < started.length; i++) {
            started[i].join();
        }
        check(ran[0] == 10, "ten started threads ran, not " + ran[0]);
        check(Thread.activeCount() == 1, "the ended threads left, active " + Thread.activeCount());
        kept[5].start();
        kept[5].join();
        check(!kept[5].isAlive(), "a late start runs and ends");
        System.out.println(failures == 0 ? "all unstarted threads let go" : failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
