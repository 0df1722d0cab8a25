package javax.microedition.io;

/** A connection that can be both read and written. */
public interface StreamConnection extends InputConnection, OutputConnection {
}
