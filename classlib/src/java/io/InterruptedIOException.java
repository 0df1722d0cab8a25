package java.io;

/** Thrown when an input or output operation is interrupted. */
public class InterruptedIOException extends IOException {
    /** How many bytes had been transferred when the operation was interrupted. */
    public int bytesTransferred;

    public InterruptedIOException() {
    }

    public InterruptedIOException(String s) {
        super(s);
    }
}
