package javax.microedition.io;

import java.io.IOException;

/** A connection of the connection framework. */
public interface Connection {
    void close() throws IOException;
}
