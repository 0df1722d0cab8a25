package javax.microedition.io;

import com.torv.io.ConnectionFactory;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Opens connections by name, scheme ":" rest: checks the name, asks for
 * the running suite's permission and lets the scheme's protocol open it.
 */
public class Connector {
    public static final int READ = 1;
    public static final int WRITE = 2;
    public static final int READ_WRITE = 3;

    public static Connection open(String name) throws IOException {
        return ConnectionFactory.openConnection(name, READ_WRITE, false, false);
    }

    public static Connection open(String name, int mode) throws IOException {
        return ConnectionFactory.openConnection(name, mode, false, false);
    }

    public static Connection open(String name, int mode, boolean timeouts) throws IOException {
        return ConnectionFactory.openConnection(name, mode, timeouts, false);
    }

    public static DataInputStream openDataInputStream(String name) throws IOException {
        return (DataInputStream) stream(name, READ, true);
    }

    public static DataOutputStream openDataOutputStream(String name) throws IOException {
        return (DataOutputStream) stream(name, WRITE, true);
    }

    public static InputStream openInputStream(String name) throws IOException {
        return (InputStream) stream(name, READ, false);
    }

    public static OutputStream openOutputStream(String name) throws IOException {
        return (OutputStream) stream(name, WRITE, false);
    }

    /**
     * A stream of a connection opened in mode; the connection itself is
     * closed before the stream is returned (the protocol keeps what the
     * stream needs), and on any failure.
     */
    private static Object stream(String name, int mode, boolean data) throws IOException {
        Connection connection = ConnectionFactory.openConnection(name, mode, false, false);
        Object stream = null;
        try {
            if (mode == READ) {
                if (!(connection instanceof InputConnection)) {
                    throw new IllegalArgumentException();
                }
                InputConnection input = (InputConnection) connection;
                stream = data ? (Object) input.openDataInputStream() : input.openInputStream();
            } else {
                if (!(connection instanceof OutputConnection)) {
                    throw new IllegalArgumentException();
                }
                OutputConnection output = (OutputConnection) connection;
                stream = data ? (Object) output.openDataOutputStream() : output.openOutputStream();
            }
            connection.close();
            return stream;
        } catch (IOException e) {
            closeAll(connection, stream);
            throw e;
        } catch (RuntimeException e) {
            closeAll(connection, stream);
            throw e;
        }
    }

    private static void closeAll(Connection connection, Object stream) {
        try {
            if (stream instanceof InputStream) {
                ((InputStream) stream).close();
            } else if (stream instanceof OutputStream) {
                ((OutputStream) stream).close();
            }
        } catch (IOException e) {
            // The failure being reported matters more.
        }
        try {
            connection.close();
        } catch (IOException e) {
            // As above.
        }
    }

    private Connector() {
    }
}
