package java.lang;

/** A class record seen from Java. Skeleton: behaviour arrives with the class registry. */
public final class Class {
    private Class() {
    }
}
