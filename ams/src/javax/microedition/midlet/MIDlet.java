package javax.microedition.midlet;

import com.torv.ams.Dialogue;
import com.torv.ams.MIDletAccess;
import com.torv.ams.MIDletRunner;
import com.torv.ams.Platform;
import com.torv.ams.Scheduler;
import com.torv.vm.threads.MIDletMap;

/**
 * An application driven by the application manager through startApp,
 * pauseApp and destroyApp. Each MIDlet has one runner, created by this
 * constructor, which holds its state and calls those methods on a
 * lifecycle thread of the MIDlet's task.
 */
public abstract class MIDlet {
    static {
        MIDletAccess.install(new LifecycleCalls());
    }

    private final MIDletRunner runner;
    /** The MIDlet's Display; null while the runtime has no user interface. */
    private Object display;
    /** True only while the constructor creates the runner. */
    private boolean constructing;

    /**
     * Registers the new MIDlet with the scheduler; SecurityException when
     * the running suite already has its MIDlet.
     */
    protected MIDlet() {
        MIDletMap caller = MIDletMap.current();
        boolean dialogue = this instanceof Dialogue;
        MIDletMap context = caller;
        if (caller == null || dialogue) {
            // The manager's own MIDlets and every error dialogue run trusted,
            // in a task of their own.
            context = new MIDletMap(true);
            MIDletMap.setCurrent(context);
        }
        try {
            if (context.midlet == null) {
                context.midlet = this;
            }
            constructing = true;
            runner = new MIDletRunner(this, display);
            constructing = false;
        } finally {
            // A dialogue built by a suite leaves the suite's thread in the
            // suite's untrusted task; only the dialogue's runner holds the
            // trusted one.
            if (dialogue && caller != null) {
                MIDletMap.setCurrent(caller);
            }
        }
    }

    protected abstract void startApp() throws MIDletStateChangeException;

    protected abstract void pauseApp();

    protected abstract void destroyApp(boolean unconditional) throws MIDletStateChangeException;

    /** The MIDlet has ended: it reaches the destroyed state without destroyApp being called. */
    public final void notifyDestroyed() {
        runner.destroyed();
    }

    /** The MIDlet has paused itself: it reaches the paused state without pauseApp being called. */
    public final void notifyPaused() {
        runner.requestState(MIDletRunner.PAUSED);
    }

    /** A paused MIDlet asks to be started again. */
    public final void resumeRequest() {
        runner.requestState(MIDletRunner.WAITING);
        Platform.notifyHost(15, 8);
    }

    /** The attribute of the running suite; null when it has none. */
    public final String getAppProperty(String key) {
        return Scheduler.getAppProperty(key);
    }

    /**
     * Hands a request to the platform; true when the MIDlet must end before
     * it can be served.
     */
    public final boolean platformRequest(String url) throws javax.microedition.io.ConnectionNotFoundException {
        return runner.platformRequest(url);
    }

    /** 1 allowed, 0 denied, -1 the user would be asked. */
    public final int checkPermission(String permission) {
        return Scheduler.checkPermissionState(permission);
    }
}
