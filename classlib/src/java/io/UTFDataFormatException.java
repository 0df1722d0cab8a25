package java.io;

/** Thrown for text that is not well-formed modified UTF-8, or too long to be written as such. */
public class UTFDataFormatException extends IOException {
    public UTFDataFormatException() {
    }

    public UTFDataFormatException(String s) {
        super(s);
    }
}
