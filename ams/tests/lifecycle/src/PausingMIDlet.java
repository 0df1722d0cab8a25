import javax.microedition.midlet.MIDlet;

/**
 * Pauses itself in its first startApp (pauseApp is not called); once
 * resumed it is started again, where a resume request is refused, and it
 * ends itself (destroyApp is not called).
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
            resumeRequest();
            notifyDestroyed();
        }
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
