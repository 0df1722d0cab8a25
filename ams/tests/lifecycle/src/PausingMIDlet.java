import javax.microedition.midlet.MIDlet;

/**
 * Pauses itself in its first startApp (pauseApp is not called); once
 * resumed it is started again, where its resume request is refused.
 */
public class PausingMIDlet extends MIDlet {
    private int starts;

    public PausingMIDlet() {
        LifecycleHost.midlet = this;
    }

    protected void startApp() {
        starts++;
        System.out.println("startApp " + starts);
        if (starts == 1) {
            notifyPaused();
        } else {
            // Refused while starting: a third startApp would show it accepted.
            resumeRequest();
        }
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
