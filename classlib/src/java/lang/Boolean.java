package java.lang;

/** A boolean as an object; TRUE and FALSE are the shared instances. */
public final class Boolean {
    public static final Boolean TRUE = new Boolean(true);
    public static final Boolean FALSE = new Boolean(false);

    private final boolean value;

    public Boolean(boolean value) {
        this.value = value;
    }

    public boolean booleanValue() {
        return value;
    }

    /** 1231 for true, 1237 for false. */
    public int hashCode() {
        return value ? 1231 : 1237;
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Boolean && ((Boolean) obj).value == value;
    }

    public String toString() {
        return String.valueOf(value);
    }
}
