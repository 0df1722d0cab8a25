package java.util;

/**
 * A last-in first-out stack over a Vector of capacity 4. push appends
 * through addElement; pop, peek and search hold the monitor and work on the
 * fields directly, since re-entering it would inflate it.
 */
public class Stack extends Vector {
    public Stack() {
        super(4, 0);
    }

    public Object push(Object item) {
        addElement(item);
        return item;
    }

    public synchronized Object pop() {
        if (elementCount == 0) {
            throw new EmptyStackException();
        }
        Object top = elementData[--elementCount];
        elementData[elementCount] = null;
        return top;
    }

    public synchronized Object peek() {
        if (elementCount == 0) {
            throw new EmptyStackException();
        }
        return elementData[elementCount - 1];
    }

    public boolean empty() {
        return elementCount == 0;
    }

    /** The 1-based distance of the topmost occurrence from the top, or -1. */
    public synchronized int search(Object o) {
        int i = findLast(o, elementCount - 1);
        return i >= 0 ? elementCount - i : -1;
    }
}
