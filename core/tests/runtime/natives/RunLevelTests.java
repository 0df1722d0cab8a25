package torvtest.natives;

import com.torv.vm.boot.Bootstrap;
import com.torv.vm.events.UpcallDispatcher;
import com.torv.vm.events.UpcallEvent;
import com.torv.vm.events.UpcallListener;

/**
 * Run levels between the Java side and the host record
 * (run_level_test_natives.cpp): requests above the host level, announcing
 * and committing, a host request made between levels arriving at the next
 * commit on the wait object and the application manager's queue.
 */
public final class RunLevelTests {
    private static int passed;
    private static int failed;

    /** Records the application manager's run-level messages. */
    static final class AmsListener implements UpcallListener {
        int calls;
        int argument;
        int level = -1;

        public void upcall(int code, int argument, Object payload, Object unused) {
            if (code == 111 && payload instanceof int[] && ((int[]) payload).length == 1) {
                this.argument = argument;
                level = ((int[]) payload)[0];
            }
            calls++;
        }

        public void upcallWithReply(UpcallEvent event) {
            event.reply(0);
        }
    }

    public static int run() {
        passed = 0;
        failed = 0;
        UpcallDispatcher d = UpcallDispatcher.getInstance();
        d.start();
        AmsListener ams = new AmsListener();
        d.addListener(111, ams);
        check(makeAmsQueue() == 1, "the application manager's queue is made");
        check(Bootstrap.currentLevel() == 1 && record() == 11, "the VM start committed level 1: " + record());
        check(Bootstrap.hostLevel() == 3 && Bootstrap.runLevelWaitObject().value == 3,
                "the host asks for 3, and the wait object was signalled with it");
        check(Bootstrap.requestRunLevel(4, 0) == 2 && record() == 11, "a level above the host's is refused with 2");
        check(Bootstrap.requestRunLevel(1, 0) == 1, "the current level answers 1");
        check(Bootstrap.requestRunLevel(2, 0) == 0 && record() == 12, "a level up to the host's is announced");
        Bootstrap.runLevelWaitObject().value = -1;
        check(requestHost(3) == 0, "a host request while Java is between levels is kept");
        UpcallTests.sleep(50);
        check(ams.calls == 0 && Bootstrap.runLevelWaitObject().value == -1, "and does not reach Java yet");
        Bootstrap.setRunLevel(2, 0);
        check(Bootstrap.currentLevel() == 2 && record() == 22, "the commit makes 2 current");
        waitFor(ams, 1);
        check(ams.calls == 1 && ams.argument == 5 && ams.level == 3, "the kept request arrives at the commit as (111, 5, [3])");
        check(Bootstrap.runLevelWaitObject().value == 3, "and signals the wait object with 3");
        check(requestHost(3) == 1, "a host request while Java stands at a level goes through");
        waitFor(ams, 2);
        check(ams.calls == 2 && ams.level == 3, "and reaches the application manager's queue");
        check(Bootstrap.requestRunLevel(3, 7) == 0, "3 is announced");
        Bootstrap.setRunLevel(3, 7);
        check(Bootstrap.currentLevel() == 3 && Bootstrap.requestRunLevel(3, 0) == 1, "3 committed is current");
        check(Bootstrap.requestRunLevel(2, 0) == 0, "a lower level is announced");
        Bootstrap.setRunLevel(1, 0);
        check(Bootstrap.currentLevel() == 1 && record() == 11, "the committed level, not the requested one, is current");
        d.removeListener(111);
        System.out.println("run levels: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static void waitFor(AmsListener l, int calls) {
        for (int i = 0; i < 2000 && l.calls < calls; i++) {
            UpcallTests.sleep(2);
        }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static native int requestHost(int level);

    static native int makeAmsQueue();

    static native int record();
}
