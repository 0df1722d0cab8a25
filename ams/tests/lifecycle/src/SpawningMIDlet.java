import javax.microedition.midlet.MIDlet;

/**
 * Tries what a suite may not: a second MIDlet of its own, then, after
 * building an error dialogue by name (which it may), ending the VM.
 */
public class SpawningMIDlet extends MIDlet {
    public SpawningMIDlet() {
        LifecycleHost.midlet = this;
    }

    protected void startApp() {
        try {
            new ConsoleMIDlet();
            System.out.println("second MIDlet made");
        } catch (SecurityException e) {
            System.out.println(e.getMessage());
        }
        try {
            Class.forName("com.torv.ams.Dialogue").newInstance();
            System.out.println("dialogue made");
        } catch (Exception e) {
            System.out.println("dialogue refused: " + e);
        }
        try {
            System.exit(7);
        } catch (SecurityException e) {
            System.out.println("exit refused");
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
