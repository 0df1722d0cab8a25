package java.lang;

/** Thrown when a class that code refers to cannot be found or linked. */
public class NoClassDefFoundError extends Error {
    public NoClassDefFoundError() {
    }

    public NoClassDefFoundError(String s) {
        super(s);
    }
}
