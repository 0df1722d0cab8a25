package java.lang;

/** An 8-bit signed byte as an object. */
public final class Byte {
    public static final byte MIN_VALUE = -128;
    public static final byte MAX_VALUE = 127;

    private final byte value;

    public Byte(byte value) {
        this.value = value;
    }

    public byte byteValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Byte && ((Byte) obj).value == value;
    }

    public String toString() {
        return Integer.toString(value, 10);
    }

    public static byte parseByte(String s) throws NumberFormatException {
        return parseByte(s, 10);
    }

    /**
     * Integer.parseInt (whose failures carry s as their message), then a
     * NumberFormatException without message when the value is outside
     * MIN_VALUE..MAX_VALUE.
     */
    public static byte parseByte(String s, int radix) throws NumberFormatException {
        int i = Integer.parseInt(s, radix);
        if (i < MIN_VALUE || i > MAX_VALUE) {
            throw new NumberFormatException();
        }
        return (byte) i;
    }
}
