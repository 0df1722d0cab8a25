package java.lang;

/** A 16-bit signed short as an object. */
public final class Short {
    public static final short MIN_VALUE = -32768;
    public static final short MAX_VALUE = 32767;

    private final short value;

    public Short(short value) {
        this.value = value;
    }

    public short shortValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Short && ((Short) obj).value == value;
    }

    public String toString() {
        return Integer.toString(value, 10);
    }

    public static short parseShort(String s) throws NumberFormatException {
        return parseShort(s, 10);
    }

    /**
     * Integer.parseInt (whose failures carry s as their message), then a
     * NumberFormatException without message when the value is outside
     * MIN_VALUE..MAX_VALUE.
     */
    public static short parseShort(String s, int radix) throws NumberFormatException {
        int i = Integer.parseInt(s, radix);
        if (i < MIN_VALUE || i > MAX_VALUE) {
            throw new NumberFormatException();
        }
        return (short) i;
    }
}
