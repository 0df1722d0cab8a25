package java.lang;

/** Thrown when a method is passed an argument outside its domain. */
public class IllegalArgumentException extends RuntimeException {
    public IllegalArgumentException() {
    }

    public IllegalArgumentException(String s) {
        super(s);
    }
}
