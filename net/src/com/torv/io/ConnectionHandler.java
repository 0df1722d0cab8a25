package com.torv.io;

import java.io.IOException;
import javax.microedition.io.Connection;

/** A protocol object of the connection framework, which opens itself. */
public interface ConnectionHandler {
    /**
     * Opens the connection of name (the connection name without its scheme
     * and colon) in mode 1 to 3; timeouts is the caller's flag, passed on
     * unchanged. Answers the opened connection, normally this object.
     */
    Connection open(String name, int mode, boolean timeouts) throws IOException;
}
