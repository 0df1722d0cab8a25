package java.lang;

/** A 32-bit int as an object, and the int's text forms. */
public final class Integer {
    public static final int MIN_VALUE = 0x80000000;
    public static final int MAX_VALUE = 0x7FFFFFFF;

    private final int value;

    public Integer(int value) {
        this.value = value;
    }

    public byte byteValue() {
        return (byte) value;
    }

    public short shortValue() {
        return (short) value;
    }

    public int intValue() {
        return value;
    }

    public long longValue() {
        return value;
    }

    public float floatValue() {
        return value;
    }

    public double doubleValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Integer && ((Integer) obj).value == value;
    }

    public String toString() {
        return toString(value, 10);
    }

    /**
     * i in the given radix, lower-case digits, '-' for negatives; a radix
     * outside 2..36 counts as 10. Works on the negated value, whose range
     * includes -MIN_VALUE's digits, so MIN_VALUE needs no special case.
     */
    public static String toString(int i, int radix) {
        if (radix < Character.MIN_RADIX || radix > Character.MAX_RADIX || radix == 10) {
            int n = i < 0 ? i : -i;
            int size = decimalLength(n) + (i < 0 ? 1 : 0);
            char[] decimal = new char[size];
            putDecimal(n, decimal, size);
            if (i < 0) {
                decimal[0] = '-';
            }
            return new String(0, size, decimal);
        }
        char[] chars = new char[33];
        int pos = chars.length;
        boolean negative = i < 0;
        int n = negative ? i : -i;
        do {
            int quotient = n / radix;
            chars[--pos] = digitChar(quotient * radix - n);
            n = quotient;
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

    /** The unsigned value of i in octal, without leading zeros. */
    public static String toOctalString(int i) {
        return toUnsignedString(i, 3);
    }

    /** The unsigned value of i in binary, without leading zeros. */
    public static String toBinaryString(int i) {
        return toUnsignedString(i, 1);
    }

    /** The unsigned value of i in radix 2^shift. */
    private static String toUnsignedString(int i, int shift) {
        char[] chars = new char[32];
        int pos = chars.length;
        int mask = (1 << shift) - 1;
        do {
            chars[--pos] = digitChar(i & mask);
            i >>>= shift;
        } while (i != 0);
        return new String(pos, chars.length - pos, chars);
    }

    /** The number of decimal digits of -n, for n at most 0 (MIN_VALUE included). */
    static int decimalLength(int n) {
        int size = 1;
        int limit = -10;
        while (size < 10 && n <= limit) {
            size++;
            limit *= 10;
        }
        return size;
    }

    /**
     * Writes the decimal digits of -n (n at most 0) into chars, the last at
     * end - 1. Below 65536 a digit is split off by a multiplication
     * (x * 52429 >>> 19 is x / 10 for x below 81920) instead of a division,
     * which this processor makes a call.
     */
    static void putDecimal(int n, char[] chars, int end) {
        int pos = end;
        while (n <= -65536) {
            int quotient = n / 10;
            chars[--pos] = (char) ('0' + quotient * 10 - n);
            n = quotient;
        }
        int m = -n;
        do {
            int quotient = (m * 52429) >>> 19;
            chars[--pos] = (char) ('0' + m - quotient * 10);
            m = quotient;
        } while (m != 0);
    }

    /** The character of digit d (0..35): '0'..'9', then 'a'..'z'. */
    static char digitChar(int d) {
        return (char) (d < 10 ? '0' + d : 'a' - 10 + d);
    }

    public static int parseInt(String s) throws NumberFormatException {
        return parseInt(s, 10);
    }

    /**
     * The value of s in the given radix: an optional '-' (no '+'), then at
     * least one digit of the radix. Every failure (null text, a radix
     * outside 2..36, no digits, a bad character, overflow) throws
     * NumberFormatException with s as its message. The value accumulates
     * negatively, so MIN_VALUE's digits fit; multmin stops the accumulator
     * before a multiplication could wrap.
     */
    public static int parseInt(String s, int radix) throws NumberFormatException {
        if (s == null || radix < Character.MIN_RADIX || radix > Character.MAX_RADIX) {
            throw new NumberFormatException(s);
        }
        int length = s.length();
        int i = 0;
        boolean negative = length > 0 && s.charAt(0) == '-';
        if (negative) {
            i = 1;
        }
        if (i == length) {
            throw new NumberFormatException(s);
        }
        int limit = negative ? MIN_VALUE : -MAX_VALUE;
        int multmin = limit / radix;
        int result = 0;
        while (i < length) {
            int digit = Character.digit(s.charAt(i++), radix);
            if (digit < 0 || result < multmin) {
                throw new NumberFormatException(s);
            }
            result *= radix;
            if (result < limit + digit) {
                throw new NumberFormatException(s);
            }
            result -= digit;
        }
        return negative ? result : -result;
    }

    public static Integer valueOf(String s) throws NumberFormatException {
        return new Integer(parseInt(s, 10));
    }

    public static Integer valueOf(String s, int radix) throws NumberFormatException {
        return new Integer(parseInt(s, radix));
    }
}
