package java.util;

/** Thrown when an enumeration has no more elements. */
public class NoSuchElementException extends RuntimeException {
    public NoSuchElementException() {
    }

    public NoSuchElementException(String s) {
        super(s);
    }
}
