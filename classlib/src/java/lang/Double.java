package java.lang;

/**
 * A double as an object, its bits and its text forms (FloatConversion).
 * Equality and the hash code follow the stored bits, so -0.0 and 0.0 differ
 * and NaNs are equal only with the same bits.
 */
public final class Double {
    public static final double POSITIVE_INFINITY = 1.0 / 0.0;
    public static final double NEGATIVE_INFINITY = -1.0 / 0.0;
    public static final double NaN = 0.0 / 0.0;
    public static final double MAX_VALUE = 1.7976931348623157E308;
    public static final double MIN_VALUE = 4.9E-324;

    private final double value;

    public Double(double value) {
        this.value = value;
    }

    public static String toString(double d) {
        return FloatConversion.toString(d);
    }

    public String toString() {
        return toString(value);
    }

    /** NumberFormatException without message for text that is no decimal number. */
    public static double parseDouble(String s) throws NumberFormatException {
        return FloatConversion.parse(s, false);
    }

    public static Double valueOf(String s) throws NumberFormatException {
        return new Double(parseDouble(s));
    }

    public static boolean isNaN(double v) {
        return v != v;
    }

    public static boolean isInfinite(double v) {
        return v == POSITIVE_INFINITY || v == NEGATIVE_INFINITY;
    }

    public boolean isNaN() {
        return isNaN(value);
    }

    public boolean isInfinite() {
        return isInfinite(value);
    }

    /** The bits of value, every NaN as the one NaN 0x7FF8000000000000. */
    public static long doubleToLongBits(double value) {
        long bits = FloatConversion.doubleBits(value);
        if ((bits & 0x7FF0000000000000L) == 0x7FF0000000000000L && (bits & 0x000FFFFFFFFFFFFFL) != 0) {
            return 0x7FF8000000000000L;
        }
        return bits;
    }

    public static double longBitsToDouble(long bits) {
        return FloatConversion.bitsToDouble(bits);
    }

    public byte byteValue() {
        return (byte) (int) value;
    }

    public short shortValue() {
        return (short) (int) value;
    }

    public int intValue() {
        return (int) value;
    }

    public long longValue() {
        return (long) value;
    }

    public float floatValue() {
        return (float) value;
    }

    public double doubleValue() {
        return value;
    }

    /** Low word XOR high word of the stored bits. */
    public int hashCode() {
        long bits = FloatConversion.doubleBits(value);
        return (int) bits ^ (int) (bits >>> 32);
    }

    public boolean equals(Object obj) {
        return obj instanceof Double
            && FloatConversion.doubleBits(((Double) obj).value) == FloatConversion.doubleBits(value);
    }
}
