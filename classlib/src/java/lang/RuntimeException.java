package java.lang;

/** Exceptions that need not be declared in a throws clause. */
public class RuntimeException extends Exception {
    public RuntimeException() {
    }

    public RuntimeException(String s) {
        super(s);
    }
}
