package app;

import javax.microedition.midlet.MIDlet;

/** A console MIDlet of an installed suite: prints its lifecycle and ends itself. */
public class OnceMIDlet extends MIDlet {
    public OnceMIDlet() {
        System.out.println("OnceMIDlet constructed, suite " + getAppProperty("MIDlet-Name"));
    }

    protected void startApp() {
        System.out.println("startApp");
        destroyApp(true);
        notifyDestroyed();
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
