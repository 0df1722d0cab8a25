package java.lang;

/** Root of the class hierarchy. Skeleton: behaviour arrives with the runtime core. */
public class Object {
    public Object() {
    }

    public boolean equals(Object other) {
        return this == other;
    }

    public native int hashCode();

    public final native Class getClass();
}
