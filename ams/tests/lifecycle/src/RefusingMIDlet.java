import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/** Refuses its first start: it stays paused, and no error is shown. */
public class RefusingMIDlet extends MIDlet {
    private int starts;

    public RefusingMIDlet() {
        LifecycleHost.midlet = this;
    }

    protected void startApp() throws MIDletStateChangeException {
        starts++;
        System.out.println("startApp " + starts);
        if (starts == 1) {
            throw new MIDletStateChangeException("not yet");
        }
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
