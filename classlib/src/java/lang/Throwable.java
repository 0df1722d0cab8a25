package java.lang;

import java.io.PrintStream;

/**
 * Root of everything that can be thrown. The runtime records the stack trace
 * into the first field when the object is thrown; constructors capture
 * nothing themselves.
 *
 * The methods added to Object's slots are declared in slot order: getMessage,
 * printStackTrace.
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

    /**
     * On System.err, under its lock: toString(), then one line "\tat " and
     * the frame's class and method name for each recorded frame, innermost
     * first; "unknown" for a frame in no compiled method.
     */
    public void printStackTrace() {
        PrintStream err = System.err;
        if (err == null) {
            return;
        }
        synchronized (err) {
            err.println(toString());
            for (int n = 0;; n++) {
                int address = com.torv.vm.stacks.StackTrace.entry(this, n);
                if (address == 0) {
                    break;
                }
                String name = com.torv.vm.stacks.CodeNames.nameForAddress(address);
                err.print("\tat ");
                err.print(name == null ? "unknown" : name);
                err.println();
            }
        }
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
