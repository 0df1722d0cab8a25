import javax.microedition.midlet.MIDlet;

/** Ends itself from startApp, as a console MIDlet does when its work is done. */
public class DestroyingMIDlet extends MIDlet {
    public DestroyingMIDlet() {
        System.out.println("DestroyingMIDlet constructed");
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
