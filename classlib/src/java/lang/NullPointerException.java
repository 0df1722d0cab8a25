package java.lang;

/** Thrown when null is used where an object is required. */
public class NullPointerException extends RuntimeException {
    public NullPointerException() {
    }

    public NullPointerException(String s) {
        super(s);
    }
}
