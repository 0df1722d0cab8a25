package app;

import javax.microedition.midlet.MIDlet;

/** A console MIDlet that stays until the user or the host ends it. */
public class WaitingMIDlet extends MIDlet {
    protected void startApp() {
        System.out.println("startApp");
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
