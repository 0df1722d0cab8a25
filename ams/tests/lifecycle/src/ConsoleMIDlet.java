import javax.microedition.midlet.MIDlet;

/** Prints each lifecycle call. */
public class ConsoleMIDlet extends MIDlet {
    public ConsoleMIDlet() {
        System.out.println("ConsoleMIDlet constructed");
        LifecycleHost.midlet = this;
    }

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
