package java.lang;

/** Thrown when a method is called at a time it does not allow. */
public class IllegalStateException extends RuntimeException {
    public IllegalStateException() {
    }

    public IllegalStateException(String s) {
        super(s);
    }
}
