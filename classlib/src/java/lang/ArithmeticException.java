package java.lang;

/** Thrown by an exceptional arithmetic condition, such as integer division by zero. */
public class ArithmeticException extends RuntimeException {
    public ArithmeticException() {
    }

    public ArithmeticException(String s) {
        super(s);
    }
}
