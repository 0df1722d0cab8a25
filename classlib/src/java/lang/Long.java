package java.lang;

/** A 64-bit long as an object, and the long's text forms. */
public final class Long {
    public static final long MIN_VALUE = 0x8000000000000000L;
    public static final long MAX_VALUE = 0x7FFFFFFFFFFFFFFFL;

    private final long value;

    public Long(long value) {
        this.value = value;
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

    /** The low word XOR the high word. */
    public int hashCode() {
        return (int) value ^ (int) (value >>> 32);
    }

    public boolean equals(Object obj) {
        return obj == this || obj instanceof Long && ((Long) obj).value == value;
    }

    public String toString() {
        return toString(value, 10);
    }

    public static String toString(long l) {
        return toString(l, 10);
    }

    /**
     * l in the given radix, lower-case digits, '-' for negatives; a radix
     * outside 2..36 counts as 10. Works on the negated value, as
     * Integer.toString does, so MIN_VALUE needs no special case.
     */
    public static String toString(long l, int radix) {
        if (radix < Character.MIN_RADIX || radix > Character.MAX_RADIX) {
            radix = 10;
        }
        char[] chars = new char[65];
        int pos = chars.length;
        boolean negative = l < 0;
        long n = negative ? l : -l;
        do {
            long quotient = n / radix;
            chars[--pos] = Integer.digitChar((int) (quotient * radix - n));
            n = quotient;
        } while (n != 0);
        if (negative) {
            chars[--pos] = '-';
        }
        return new String(pos, chars.length - pos, chars);
    }

    public static long parseLong(String s) throws NumberFormatException {
        return parseLong(s, 10);
    }

    /**
     * The value of s in the given radix, by the rules of Integer.parseInt
     * on 64 bits: an optional '-', at least one digit, and s as the message
     * of every NumberFormatException.
     */
    public static long parseLong(String s, int radix) throws NumberFormatException {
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
        long limit = negative ? MIN_VALUE : -MAX_VALUE;
        long multmin = limit / radix;
        long result = 0;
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
}
