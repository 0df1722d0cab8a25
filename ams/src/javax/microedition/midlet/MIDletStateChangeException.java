package javax.microedition.midlet;

/** Thrown by startApp when the MIDlet cannot start now; it stays paused. */
public class MIDletStateChangeException extends Exception {
    public MIDletStateChangeException() {
    }

    public MIDletStateChangeException(String s) {
        super(s);
    }
}
