import javax.microedition.midlet.MIDlet;

/** startApp throws: the error dialogue names the MIDlet and the exception, and the run ends. */
public class FailingMIDlet extends MIDlet {
    public FailingMIDlet() {
        LifecycleHost.midlet = this;
    }

    protected void startApp() {
        System.out.println("startApp");
        throw new RuntimeException("broken");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
