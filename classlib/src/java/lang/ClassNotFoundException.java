package java.lang;

/** Thrown when a class named in text cannot be found. */
public class ClassNotFoundException extends Exception {
    public ClassNotFoundException() {
    }

    public ClassNotFoundException(String s) {
        super(s);
    }
}
