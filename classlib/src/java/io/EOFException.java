package java.io;

/** Thrown when a stream ends before the bytes a reader needs. */
public class EOFException extends IOException {
    public EOFException() {
    }

    public EOFException(String s) {
        super(s);
    }
}
