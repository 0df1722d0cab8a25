package java.lang;

/**
 * Root of the class hierarchy. An object is its three header words alone; its
 * identity hash lives in the header and its class is reached through the type
 * block the header points at, so both come from the runtime.
 *
 * The dispatched methods are declared in slot order: hashCode, equals, toString.
 */
public class Object {
    public Object() {
    }

    public native int hashCode();

    public boolean equals(Object obj) {
        return this == obj;
    }

    /** The class name, "@" and the hash code as unsigned lower-case hexadecimal. */
    public String toString() {
        return getClass().getName() + "@" + Integer.toHexString(hashCode());
    }

    public final native Class getClass();
}
