package java.lang;

/**
 * Compile-time stand-in: the CLDC 1.1 signatures of Thread, so that the
 * in-runtime tests compile before the class library has the class. Never
 * part of an image; every body fails.
 */
public class Thread implements Runnable {
    public static final int MIN_PRIORITY = 1;
    public static final int NORM_PRIORITY = 5;
    public static final int MAX_PRIORITY = 10;

    public Thread() {
        throw missing();
    }

    public Thread(Runnable target) {
        throw missing();
    }

    public Thread(Runnable target, String name) {
        throw missing();
    }

    public Thread(String name) {
        throw missing();
    }

    public static Thread currentThread() {
        throw missing();
    }

    public static void yield() {
        throw missing();
    }

    public static void sleep(long millis) throws InterruptedException {
        throw missing();
    }

    public static int activeCount() {
        throw missing();
    }

    public void start() {
        throw missing();
    }

    public void run() {
        throw missing();
    }

    public final boolean isAlive() {
        throw missing();
    }

    public final void setPriority(int newPriority) {
        throw missing();
    }

    public final int getPriority() {
        throw missing();
    }

    public final String getName() {
        throw missing();
    }

    public void interrupt() {
        throw missing();
    }

    public final void join() throws InterruptedException {
        throw missing();
    }

    private static RuntimeException missing() {
        return new RuntimeException("stand-in");
    }
}
