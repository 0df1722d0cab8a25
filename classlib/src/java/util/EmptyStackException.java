package java.util;

/** Thrown when an empty stack is asked for an element. */
public class EmptyStackException extends RuntimeException {
    public EmptyStackException() {
    }
}
