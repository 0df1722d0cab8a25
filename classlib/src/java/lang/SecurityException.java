package java.lang;

/**
 * Thrown when a permission is missing. Every construction is reported on the
 * console, thrown or not, so that refused operations show in the log.
 */
public class SecurityException extends RuntimeException {
    public SecurityException() {
        System.out.println("SecurityException()");
    }

    public SecurityException(String s) {
        super(s);
        System.out.println("SecurityException(" + s + ")");
    }
}
