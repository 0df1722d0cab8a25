package com.torv.ams;

import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * The MIDlet's protected lifecycle methods as the runner calls them: the
 * MIDlet class installs the one implementation, from its own package, when
 * it is initialised; later installs are ignored.
 */
public abstract class MIDletAccess {
    private static MIDletAccess calls;

    /** Installs the implementation once. */
    public static synchronized void install(MIDletAccess implementation) {
        if (calls == null) {
            calls = implementation;
        }
    }

    protected abstract void startApp(MIDlet m) throws MIDletStateChangeException;

    protected abstract void pauseApp(MIDlet m);

    protected abstract void destroyApp(MIDlet m, boolean unconditional) throws MIDletStateChangeException;

    static void start(MIDlet m) throws MIDletStateChangeException {
        calls.startApp(m);
    }

    static void pause(MIDlet m) {
        calls.pauseApp(m);
    }

    static void destroy(MIDlet m, boolean unconditional) throws MIDletStateChangeException {
        calls.destroyApp(m, unconditional);
    }
}
