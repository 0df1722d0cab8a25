package java.lang;

/** Thrown when an array is given an element of the wrong type. */
public class ArrayStoreException extends RuntimeException {
    public ArrayStoreException() {
    }

    public ArrayStoreException(String s) {
        super(s);
    }
}
