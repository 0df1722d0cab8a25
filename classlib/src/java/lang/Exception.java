package java.lang;

/** Conditions a reasonable program may want to catch. */
public class Exception extends Throwable {
    public Exception() {
    }

    public Exception(String s) {
        super(s);
    }
}
