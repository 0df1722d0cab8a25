import javax.microedition.midlet.MIDlet;

/** Its constructor throws: the MIDlet is never made, and the run fails. */
public class UnconstructibleMIDlet extends MIDlet {
    public UnconstructibleMIDlet() {
        throw new RuntimeException("no start");
    }

    protected void startApp() {
        System.out.println("startApp");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
