import com.torv.ams.LifecycleProbe;
import com.torv.ams.Scheduler;
import com.torv.ams.SuiteRecord;
import javax.microedition.midlet.MIDlet;

/**
 * Runs one console MIDlet through the scheduler as a run-class launch,
 * while a host thread plays the host's part (run levels, the exit key) by
 * the script the first argument names, waiting for the MIDlet's states
 * between its steps. Ends the VM with status 0 once the schedule returns.
 *
 *   LifecycleHost <script> <MIDlet class>
 */
public class LifecycleHost {
    /** The MIDlet under test; each test MIDlet's constructor sets it. */
    static volatile MIDlet midlet;

    public static void main(String[] args) throws Exception {
        final String script = args[0];
        Thread host = new Thread() {
            public void run() {
                play(script);
            }
        };
        host.start();
        SuiteRecord launch = new SuiteRecord();
        launch.init(null, args[1], Scheduler.RUN_CLASS_ROOT);
        Scheduler.schedule(launch);
        System.out.println("schedule returned");
        System.exit(0);
    }

    /**
     * The host's steps: "resume" (a resume request once paused), "deactivate"
     * (level 1, then 3, then "exit"), "exit" (the exit key twice), "shutdown"
     * (level 0), or "none".
     */
    static void play(String script) {
        if (script.equals("none")) {
            return;
        }
        if (script.equals("resume")) {
            // Resumed, started and in front, the MIDlet is ended (destroyApp is not called).
            awaitState(0);
            midlet.resumeRequest();
            awaitState(7);
            midlet.notifyDestroyed();
            return;
        }
        awaitState(7);
        if (script.equals("deactivate")) {
            Scheduler.requestRunLevel(1, true);
            awaitState(0);
            Scheduler.requestRunLevel(3, true);
            awaitState(7);
            exitTwice();
        } else if (script.equals("exit")) {
            exitTwice();
        } else if (script.equals("shutdown")) {
            Scheduler.requestRunLevel(0, true);
        }
    }

    /** The exit key once (the question takes the front), then again. */
    private static void exitTwice() {
        Scheduler.handleExitRequest();
        awaitState(6);
        Scheduler.handleExitRequest();
    }

    private static void awaitState(int state) {
        while (midlet == null || LifecycleProbe.stateOf(midlet) != state) {
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                return;
            }
        }
    }
}
