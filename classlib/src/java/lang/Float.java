package java.lang;

/**
 * A float as an object, its bits and its text forms (FloatConversion).
 * Equality and the hash code follow the stored bits, so -0.0f and 0.0f
 * differ and NaNs are equal only with the same bits.
 */
public final class Float {
    public static final float POSITIVE_INFINITY = 1.0f / 0.0f;
    public static final float NEGATIVE_INFINITY = -1.0f / 0.0f;
    public static final float NaN = 0.0f / 0.0f;
    public static final float MAX_VALUE = 3.4028235E38f;
    public static final float MIN_VALUE = 1.4E-45f;

    private final float value;

    public Float(float value) {
        this.value = value;
    }

    public Float(double value) {
        this.value = (float) value;
    }

    public static String toString(float f) {
        return FloatConversion.toString(f);
    }

    public String toString() {
        return toString(value);
    }

    /**
     * The text read to float precision, then converted: that conversion is
     * exact, so there is one rounding. NumberFormatException without message
     * for text that is no decimal number.
     */
    public static float parseFloat(String s) throws NumberFormatException {
        return (float) FloatConversion.parse(s, true);
    }

    public static Float valueOf(String s) throws NumberFormatException {
        return new Float(parseFloat(s));
    }

    public static boolean isNaN(float v) {
        return v != v;
    }

    public static boolean isInfinite(float v) {
        return v == POSITIVE_INFINITY || v == NEGATIVE_INFINITY;
    }

    public boolean isNaN() {
        return isNaN(value);
    }

    public boolean isInfinite() {
        return isInfinite(value);
    }

    /** The bits of value, every NaN as the one NaN 0x7FC00000. */
    public static int floatToIntBits(float value) {
        int bits = FloatConversion.floatBits(value);
        if ((bits & 0x7FFFFFFF) > 0x7F800000) {
            return 0x7FC00000;
        }
        return bits;
    }

    public static float intBitsToFloat(int bits) {
        return FloatConversion.bitsToFloat(bits);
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
        return value;
    }

    public double doubleValue() {
        return value;
    }

    /** The stored bits, NaNs as they are. */
    public int hashCode() {
        return FloatConversion.floatBits(value);
    }

    public boolean equals(Object obj) {
        return obj instanceof Float
            && FloatConversion.floatBits(((Float) obj).value) == FloatConversion.floatBits(value);
    }
}
