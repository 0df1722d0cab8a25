package java.lang;

/** Thrown when newInstance meets a class it may not construct. */
public class IllegalAccessException extends Exception {
    public IllegalAccessException() {
    }

    public IllegalAccessException(String s) {
        super(s);
    }
}
