package java.io;

/** Thrown when input ends inside a value that a reader expected whole. */
public class EOFException extends IOException {
    public EOFException() {
    }

    public EOFException(String s) {
        super(s);
    }
}
