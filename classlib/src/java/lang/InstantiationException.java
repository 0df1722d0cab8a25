package java.lang;

/** Thrown when newInstance meets an interface, an abstract class, an array class or a primitive type. */
public class InstantiationException extends Exception {
    public InstantiationException() {
    }

    public InstantiationException(String s) {
        super(s);
    }
}
