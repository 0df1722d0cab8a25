package java.lang;

import java.io.OutputStream;

/** The console behind System.out and System.err. It has no state of its own. */
final class ConsoleOutputStream extends OutputStream {
    /** The byte of write(int): nothing between filling and writing it can switch threads. */
    private static final byte[] oneByte = new byte[1];

    public void write(int b) {
        oneByte[0] = (byte) b;
        writeBytes(oneByte, 0, 1);
    }

    public void write(byte[] b, int off, int len) {
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new IndexOutOfBoundsException();
        }
        writeBytes(b, off, len);
    }

    /** Writes len bytes of b from off to the console. */
    private static native void writeBytes(byte[] b, int off, int len);
}
