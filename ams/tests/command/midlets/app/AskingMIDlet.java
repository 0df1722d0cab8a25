package app;

import javax.microedition.io.Connector;
import javax.microedition.midlet.MIDlet;

/**
 * A console MIDlet that opens a file to read, which its suite's protection
 * domain may have to ask the user about; it prints what came of it and
 * ends itself.
 */
public class AskingMIDlet extends MIDlet {
    protected void startApp() {
        try {
            Connector.open("file:///notes.txt", Connector.READ);
            System.out.println("file: opened");
        } catch (SecurityException e) {
            System.out.println("file: refused: " + e.getMessage());
        } catch (Exception e) {
            // The permission was granted; this runtime has no file connections yet.
            System.out.println("file: allowed: " + e.getClass().getName());
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
