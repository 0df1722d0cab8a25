package java.lang;

/** Thrown when a string or string buffer is indexed outside its length. */
public class StringIndexOutOfBoundsException extends IndexOutOfBoundsException {
    public StringIndexOutOfBoundsException() {
    }

    /** The message "String index out of range: " and the index. */
    public StringIndexOutOfBoundsException(int index) {
        super("String index out of range: " + index);
    }

    public StringIndexOutOfBoundsException(String s) {
        super(s);
    }
}
