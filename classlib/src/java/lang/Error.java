package java.lang;

/** Serious problems a reasonable program should not try to catch. */
public class Error extends Throwable {
    public Error() {
    }

    public Error(String s) {
        super(s);
    }
}
