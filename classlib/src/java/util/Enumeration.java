package java.util;

/** A series of elements handed out one at a time. */
public interface Enumeration {
    boolean hasMoreElements();

    Object nextElement();
}
