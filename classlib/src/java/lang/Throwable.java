package java.lang;

/**
 * Root of everything that can be thrown. The runtime records the stack trace
 * into the first field; constructors capture nothing themselves.
 */
public class Throwable {
    /** First chunk of the recorded trace (a chain of code addresses), or null. */
    private transient Object stackTrace;
    private String message;

    public Throwable() {
    }

    public Throwable(String message) {
        this.message = message;
    }

    public String getMessage() {
        return message;
    }

    /** The class name, followed by ": " and the message when there is one. */
    public String toString() {
        String text = getMessage();
        String className = getClass().getName();
        if (text == null) {
            return className;
        }
        return className + ": " + text;
    }
}
