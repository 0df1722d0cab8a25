package javax.microedition.midlet;

import com.torv.ams.MIDletAccess;

/** Calls a MIDlet's protected lifecycle methods for the application manager's runner. */
final class LifecycleCalls extends MIDletAccess {
    protected void startApp(MIDlet m) throws MIDletStateChangeException {
        m.startApp();
    }

    protected void pauseApp(MIDlet m) {
        m.pauseApp();
    }

    protected void destroyApp(MIDlet m, boolean unconditional) throws MIDletStateChangeException {
        m.destroyApp(unconditional);
    }
}
