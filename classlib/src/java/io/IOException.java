package java.io;

/** Thrown when an input or output operation fails. */
public class IOException extends Exception {
    public IOException() {
    }

    public IOException(String s) {
        super(s);
    }
}
