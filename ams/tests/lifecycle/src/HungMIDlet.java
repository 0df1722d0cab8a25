import javax.microedition.midlet.MIDlet;

/** destroyApp never returns. */
public class HungMIDlet extends MIDlet {
    public HungMIDlet() {
        LifecycleHost.midlet = this;
    }

    protected void startApp() {
        System.out.println("startApp");
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp hangs");
        Object never = new Object();
        synchronized (never) {
            for (;;) {
                try {
                    never.wait();
                } catch (InterruptedException e) {
                    // Still hung.
                }
            }
        }
    }
}
