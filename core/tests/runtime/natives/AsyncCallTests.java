package torvtest.natives;

import com.torv.vm.threads.AsyncCall;
import com.torv.vm.threads.ThreadRecord;
import com.torv.vm.threads.Scheduler;

/**
 * Blocking natives (async_test_natives.cpp) driven by the loop of
 * AsyncCall.shouldCall: answers at once, time-outs, signals before the
 * wait, exceptions between calls, native tasks, wait lists, and a stress
 * of Java threads completed by operating-system threads signalling at random.
 */
public final class AsyncCallTests {
    private static int passed;
    private static int failed;

    static final int STRESS_THREADS = 8;
    static final int STRESS_CALLS = 2000;
    static final int SIGNALLERS = 8;

    public static int run() {
        passed = 0;
        failed = 0;
        layout();
        answersAtOnce();
        timesOut();
        signalBeforeWait();
        exceptionAbandonsCall();
        nativeTasks();
        waitLists();
        stress();
        System.out.println("blocking natives: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static void layout() {
        check(layoutChecks(ThreadRecord.getWaitObject(Scheduler.current)) == 0,
                "the wait object's fields are where native code reads them");
    }

    private static void answersAtOnce() {
        calls();
        int r = 0;
        while (AsyncCall.shouldCall()) {
            r = immediate(42);
        }
        check(r == 42 && calls() == 1, "a native that answers on its first call is called once");
    }

    private static void timesOut() {
        long start = System.currentTimeMillis();
        int r = 0;
        while (AsyncCall.shouldCall()) {
            r = timed(200);
        }
        long took = System.currentTimeMillis() - start;
        check(r == 4, "a wait that no signal ends is called again timed out: " + r);
        check(took >= 190, "the time-out is about 200 ms: " + took);
        check(calls() == 2, "called twice");
    }

    private static void signalBeforeWait() {
        long start = System.currentTimeMillis();
        int r = 0;
        while (AsyncCall.shouldCall()) {
            r = signalFirst();
        }
        check(r == 3, "a signal before the wait returns it at once, signalled: " + r);
        check(System.currentTimeMillis() - start < 5000, "without waiting for a time-out");
        calls();
    }

    private static void exceptionAbandonsCall() {
        cleanups();
        boolean thrown = false;
        try {
            while (AsyncCall.shouldCall()) {
                throwAfterAgain();
            }
        } catch (java.io.IOException e) {
            thrown = true;
        }
        check(thrown, "the native's exception reaches the loop's caller");
        check(cleanups() == 1, "the cleanup of the abandoned call ran once");
        int r = 0;
        calls();
        while (AsyncCall.shouldCall()) {
            r = immediate(5);
        }
        check(r == 5 && calls() == 1, "the call state is idle again");
        check(cleanups() == 0, "no cleanup runs for a call that set none");
    }

    private static void nativeTasks() {
        startTask(100);
        long start = System.currentTimeMillis();
        while (taskStates() == 0 && System.currentTimeMillis() - start < 5000) {
            sleep(20);
        }
        check(taskStates() == 4, "a task with a deadline runs timed out: " + taskStates());
        check(System.currentTimeMillis() - start >= 90, "not before its deadline");
        startTask(0);
        start = System.currentTimeMillis();
        while (taskStates() == 0 && System.currentTimeMillis() - start < 5000) {
            sleep(20);
        }
        check(taskStates() == 3, "a signalled task runs signalled: " + taskStates());
    }

    private static void waitLists() {
        final int[] second = new int[] { -100 };
        int first = 0;
        while (AsyncCall.shouldCall()) {
            first = AsyncCallTests.join(1);
        }
        check(first == 1, "the first caller of a key performs the operation: " + first);
        Thread t = new Thread() {
            public void run() {
                int r = 0;
                while (AsyncCall.shouldCall()) {
                    r = AsyncCallTests.join(1);
                }
                second[0] = r;
            }
        };
        t.start();
        sleep(100);
        check(second[0] == -100, "the second caller of the key waits");
        release(1, 9);
        join(t);
        check(second[0] == 10, "the release signals the waiting caller: " + second[0]);
        int again = 0;
        while (AsyncCall.shouldCall()) {
            again = AsyncCallTests.join(1);
        }
        check(again == 1, "the released key is free again");
        release(1, 0);
    }

    private static void stress() {
        final int[] completed = new int[STRESS_THREADS];
        final int[] wrong = new int[STRESS_THREADS];
        cleanups();
        calls();
        startSignallers(SIGNALLERS);
        Thread[] threads = new Thread[STRESS_THREADS];
        for (int i = 0; i < STRESS_THREADS; i++) {
            final int slot = i;
            threads[i] = new Thread() {
                public void run() {
                    for (int n = 0; n < STRESS_CALLS; n++) {
                        int r = -1;
                        while (AsyncCall.shouldCall()) {
                            r = viaSlot(slot, n);
                        }
                        if (r == n) {
                            completed[slot]++;
                        } else {
                            wrong[slot]++;
                        }
                    }
                }
            };
            threads[i].start();
        }
        for (int i = 0; i < STRESS_THREADS; i++) {
            join(threads[i]);
        }
        int signals = stopSignallers();
        int done = 0;
        int bad = 0;
        for (int i = 0; i < STRESS_THREADS; i++) {
            done += completed[i];
            bad += wrong[i];
        }
        int total = STRESS_THREADS * STRESS_CALLS;
        check(done == total && bad == 0, "every call completes with its own answer: " + done + " done, " + bad + " wrong");
        check(signals == total, "each call was signalled once: " + signals);
        check(calls() == total, "each call was completed once");
        check(cleanups() == total, "each call's cleanup ran once");
    }

    private static void sleep(int ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            // the bounded loops around go on
        }
    }

    private static void join(Thread t) {
        try {
            t.join();
        } catch (InterruptedException e) {
            check(false, "join interrupted");
        }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("blocking natives: FAILED " + what);
        }
    }

    private static native int calls();
    private static native int cleanups();
    private static native int immediate(int value);
    private static native int timed(int ms);
    private static native int signalFirst();
    private static native int throwAfterAgain() throws java.io.IOException;
    private static native int viaSlot(int slot, int sequence);
    private static native void startSignallers(int count);
    private static native int stopSignallers();
    private static native void startTask(int ms);
    private static native int taskStates();
    private static native int join(int key);
    private static native void release(int key, int result);
    private static native int layoutChecks(Object waitObject);

    private AsyncCallTests() {
    }
}
