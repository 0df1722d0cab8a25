package torvtest.natives;

/**
 * Threads switched out inside Java that a native called: each thread's
 * native (call_state_test_natives.cpp) registers a root, calls back into
 * Java, and there the threads yield to each other and compact the heap many
 * times. Each must come back to its own native with its own root, and to
 * its own Java caller with the caller's objects intact. run() returns the
 * number of failures.
 */
public final class CallStateTests {
    private static int passed;
    private static int failed;
    private static final int THREADS = 2;
    private static final int ROUNDS = 12;

    public static int run() {
        passed = 0;
        failed = 0;
        inside = 0;
        firstDone = false;
        Worker[] workers = new Worker[THREADS];
        for (int i = 0; i < THREADS; i++) {
            workers[i] = new Worker(i + 1);
            workers[i].start();
        }
        for (int i = 0; i < THREADS; i++) {
            try {
                workers[i].join();
            } catch (InterruptedException e) {
                check(false, "interrupted");
            }
            check(workers[i].ok, "thread " + (i + 1) + " kept its native's root and its own frames");
        }
        check(inside == THREADS, "both threads were inside the upcall at once");
        check(switchFromThread() == 1, "Torv_RequestThreadSwitch from another thread sets the switch request");
        check(exitCode() == 0, "Torv_GetExitCode of a running VM: none recorded");
        System.out.println("call states: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static final class Worker extends Thread {
        final int id;
        volatile boolean ok;

        Worker(int id) {
            this.id = id;
        }

        public void run() {
            int[] mine = {id, id * 7, id * 11};
            StringBuffer caller = new StringBuffer("caller ").append(id);
            Object back = holdAcross(new int[] {id, id * 3}, id);
            if (id == 1) {
                afterFirst();
            }
            int[] pair = back instanceof int[] ? (int[]) back : null;
            ok = pair != null && pair.length == 2 && pair[0] == id && pair[1] == id * 3
                    && mine[0] == id && mine[1] == id * 7 && mine[2] == id * 11
                    && caller.toString().equals("caller " + id);
        }
    }

    /** Threads now inside upcall. */
    private static volatile int inside;
    /** Set when the first thread, back from its upcall, has compacted with roots of its own. */
    private static volatile boolean firstDone;

    /**
     * Entered from the native. Once both threads are inside, thread 1
     * returns at once and, back in its own Java code, compacts from natives
     * that register roots, while thread 2 is still inside, switched out;
     * then thread 2 compacts too and returns.
     */
    static int upcall(int id) {
        inside++;
        for (int spin = 0; inside < THREADS && spin < 1000; spin++) {
            Thread.yield();
        }
        if (id == 1) {
            return id;
        }
        for (int spin = 0; !firstDone && spin < 1000; spin++) {
            Thread.yield();
        }
        for (int i = 0; i < ROUNDS; i++) {
            byte[] garbage = new byte[512 + 64 * i];
            garbage[0] = (byte) i;
            // A nested native's root and the outer native's, through a compaction.
            Object kept = holdCompacting(new int[] {-i});
            check(kept instanceof int[] && ((int[]) kept)[0] == -i, "a root of a native nested in an upcall");
            Thread.yield();
        }
        return id;
    }

    /** Thread 1 after its upcall: natives that register roots and compact, with garbage between. */
    private static void afterFirst() {
        for (int i = 0; i < ROUNDS; i++) {
            byte[] garbage = new byte[256 + 32 * i];
            garbage[0] = (byte) i;
            Object kept = holdCompacting(new int[] {i});
            check(kept instanceof int[] && ((int[]) kept)[0] == i, "a root of the thread that came back first");
            Thread.yield();
        }
        firstDone = true;
    }

    /** Clears the switch request, lets an operating-system thread call Torv_RequestThreadSwitch, answers the word. */
    private static native int switchFromThread();

    private static native int exitCode();

    /** Registers object as a root, compacts, returns it. */
    private static native Object holdCompacting(Object object);

    /** Registers object as a root, calls upcall(id) through the call-in, checks its answer, returns the root. */
    private static native Object holdAcross(Object object, int id);

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("call states: FAILED " + what);
        }
    }

    private CallStateTests() {
    }
}
