package java.lang;

/** A 32-bit int as an object, and the int's text forms. */
public final class Integer {
    public static final int MIN_VALUE = 0x80000000;
    public static final int MAX_VALUE = 0x7FFFFFFF;

    private final int value;

    public Integer(int value) {
        this.value = value;
    }

    public int intValue() {
        return value;
    }

    /**
     * i in the given radix, lower-case digits, '-' for negatives; a radix
     * outside 2..36 counts as 10. Works on the negated value, whose range
     * includes -MIN_VALUE's digits, so MIN_VALUE needs no special case.
     */
    public static String toString(int i, int radix) {
        if (radix < 2 || radix > 36) {
            radix = 10;
        }
        char[] chars = new char[33];
        int pos = chars.length;
        boolean negative = i < 0;
        int n = negative ? i : -i;
        do {
            chars[--pos] = digit(-(n % radix));
            n /= radix;
        } while (n != 0);
        if (negative) {
            chars[--pos] = '-';
        }
        return new String(pos, chars.length - pos, chars);
    }

    public static String toString(int i) {
        return toString(i, 10);
    }

    /** The unsigned value of i in hexadecimal, lower case, without leading zeros. */
    public static String toHexString(int i) {
        return toUnsignedString(i, 4);
    }

    /** The unsigned value of i in radix 2^shift. */
    private static String toUnsignedString(int i, int shift) {
        char[] chars = new char[32];
        int pos = chars.length;
        int mask = (1 << shift) - 1;
        do {
            chars[--pos] = digit(i & mask);
            i >>>= shift;
        } while (i != 0);
        return new String(pos, chars.length - pos, chars);
    }

    private static char digit(int d) {
        return (char) (d < 10 ? '0' + d : 'a' - 10 + d);
    }
}
