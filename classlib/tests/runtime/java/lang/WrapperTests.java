package java.lang;

import com.torv.test.Checks;
import torvtest.numbers.IntegerTextVectors;

/**
 * The integer and boolean wrappers as objects: narrowing and widening,
 * hash codes, equality across the wrapper classes, the shared Booleans,
 * and longs appended to and inserted into StringBuffers. Runs inside the
 * runtime.
 */
public final class WrapperTests {
    public static int run() {
        Checks c = new Checks("wrappers");
        integers(c);
        longs(c);
        shortsAndBytes(c);
        booleans(c);
        equality(c);
        buffers(c);
        return c.finish();
    }

    private static void integers(Checks c) {
        // value, byteValue, shortValue
        int[] values = {0x12345680, 0xFFFF8000, 0x7FFF, 0x8000, -1, 0x17F};
        int[] bytes = {-128, 0, -1, 0, -1, 127};
        int[] shorts = {0x5680, -32768, 32767, -32768, -1, 0x17F};
        for (int i = 0; i < values.length; i++) {
            Integer x = new Integer(values[i]);
            c.equal(bytes[i], x.byteValue(), "byteValue of " + values[i]);
            c.equal(shorts[i], x.shortValue(), "shortValue of " + values[i]);
            c.equal(values[i], x.hashCode(), "Integer.hashCode of " + values[i]);
        }
        Integer min = new Integer(Integer.MIN_VALUE);
        c.check(min.longValue() == -2147483648L, "longValue sign-extends");
        c.check(min.doubleValue() == -2147483648.0, "doubleValue of MIN_VALUE");
        c.check(new Integer(Integer.MAX_VALUE).floatValue() == 2.14748365E9f, "floatValue rounds MAX_VALUE");
        c.check(new Integer(16777217).floatValue() == 16777216.0f, "floatValue rounds to even");
    }

    private static void longs(Checks c) {
        for (int i = 0; i < IntegerTextVectors.LONG_VALUES.length; i++) {
            long v = IntegerTextVectors.LONG_VALUES[i];
            Long x = new Long(v);
            c.equal(IntegerTextVectors.LONG_HASH[i], x.hashCode(), "Long.hashCode of " + v);
            c.check(x.longValue() == v, "longValue of " + v);
        }
        c.check(new Long(Long.MAX_VALUE).doubleValue() == 9.223372036854775807E18, "doubleValue of MAX_VALUE");
        c.check(new Long(Long.MIN_VALUE).floatValue() == -9.223372E18f, "floatValue of MIN_VALUE");
        c.check(new Long(-3L).doubleValue() == -3.0, "doubleValue of -3");
    }

    private static void shortsAndBytes(Checks c) {
        Short s = new Short(Short.MIN_VALUE);
        c.equal(-32768, s.shortValue(), "Short.shortValue");
        c.equal(-32768, s.hashCode(), "Short.hashCode is the value");
        c.equal("-32768", s.toString(), "Short.toString");
        c.equal("32767", new Short(Short.MAX_VALUE).toString(), "Short.MAX_VALUE text");
        Byte b = new Byte(Byte.MIN_VALUE);
        c.equal(-128, b.byteValue(), "Byte.byteValue");
        c.equal(-128, b.hashCode(), "Byte.hashCode is the value");
        c.equal("-128", b.toString(), "Byte.toString");
        c.equal("127", new Byte(Byte.MAX_VALUE).toString(), "Byte.MAX_VALUE text");
    }

    private static void booleans(Checks c) {
        c.check(Boolean.TRUE.booleanValue() && !Boolean.FALSE.booleanValue(), "TRUE and FALSE hold their values");
        c.equal(1231, Boolean.TRUE.hashCode(), "hashCode of true");
        c.equal(1237, new Boolean(false).hashCode(), "hashCode of false");
        c.equal("true", Boolean.TRUE.toString(), "toString of true");
        c.equal("false", Boolean.FALSE.toString(), "toString of false");
        c.check(Boolean.TRUE.equals(new Boolean(true)) && new Boolean(false).equals(Boolean.FALSE),
                "equal values are equal");
        c.check(!Boolean.TRUE.equals(Boolean.FALSE) && !Boolean.TRUE.equals("true") && !Boolean.FALSE.equals(null),
                "other values, classes and null are not");
    }

    /** Equal values of different wrapper classes are never equal; null never is. */
    private static void equality(Checks c) {
        Object[] ones = {new Integer(1), new Long(1L), new Short((short) 1), new Byte((byte) 1), Boolean.TRUE,
                new Character('\u0001')};
        Object[] others = {new Integer(1), new Long(1L), new Short((short) 1), new Byte((byte) 1), new Boolean(true),
                new Character('\u0001')};
        Object[] twos = {new Integer(2), new Long(0x100000001L), new Short((short) -1), new Byte((byte) -127),
                Boolean.FALSE, new Character('\u0101')};
        for (int i = 0; i < ones.length; i++) {
            String name = ones[i].getClass().getName();
            c.check(ones[i].equals(ones[i]) && ones[i].equals(others[i]), name + " equals an equal value");
            c.equal(ones[i].hashCode(), others[i].hashCode(), name + " hash of equal values");
            c.check(!ones[i].equals(twos[i]) && !ones[i].equals(null), name + " differs from another value and null");
            for (int j = 0; j < ones.length; j++) {
                if (j != i) {
                    c.check(!ones[i].equals(others[j]), name + " never equals " + others[j].getClass().getName());
                }
            }
        }
    }

    private static void buffers(Checks c) {
        StringBuffer b = new StringBuffer(0);
        b.append(Long.MIN_VALUE).append(' ').append(-1L).append(' ').append(Long.MAX_VALUE);
        c.equal("-9223372036854775808 -1 9223372036854775807", b.toString(), "append(long) grows as it goes");
        b.insert(0, 12L).insert(2, -34L).insert(b.length(), 0L);
        c.equal("12-34-9223372036854775808 -1 92233720368547758070", b.toString(), "insert(int, long)");
        final StringBuffer target = new StringBuffer("abc");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                target.insert(4, 1L);
            }
        }, "insert(long) beyond the end");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                target.insert(-1, 1L);
            }
        }, "insert(long) before the start");
        c.equal("abc", target.toString(), "a failed insert leaves the buffer unchanged");
        long big = 0x123456789L;
        c.equal("x4886718345y", "x" + big + "y", "string concatenation of a long");
    }

    private WrapperTests() {
    }
}
