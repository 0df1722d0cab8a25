package java.lang;

import com.torv.test.Checks;

/**
 * Float and Double inside the runtime: the text forms and their layout,
 * reading text (blanks, suffixes, bounds, exponents near the int range's
 * ends, text that is no number), bits and NaN, equality and hash codes,
 * narrowing, and the float and double forms of String and StringBuffer.
 * The sweep against the JDK over many values runs as a test of its own.
 */
public final class FloatTests {
    private static final double[] DOUBLES = {
        1.0, 100.0, 1.0E7, 9999999.0, 12345678.0, 0.001, 1.0E-4, 4.9E-324, 1.7976931348623157E308, -0.0, 0.0,
        2.2250738585072014E-308, 1.0E23, 0.1, 1.0 / 3, -123.456, 9.9E-324, 2.0E-323,
    };
    private static final String[] DOUBLE_TEXTS = {
        "1.0", "100.0", "1.0E7", "9999999.0", "1.2345678E7", "0.001", "1.0E-4", "4.9E-324", "1.7976931348623157E308",
        "-0.0", "0.0", "2.2250738585072014E-308", "1.0E23", "0.1", "0.3333333333333333", "-123.456", "9.9E-324",
        "2.0E-323",
    };
    private static final float[] FLOATS = {3.4028235E38f, 1.4E-45f, 0.1f, 1.0f, 1.17549435E-38f, -1.0E10f, 16777216f};
    private static final String[] FLOAT_TEXTS = {
        "3.4028235E38", "1.4E-45", "0.1", "1.0", "1.1754944E-38", "-1.0E10", "1.6777216E7",
    };

    // Text and the bits of the double it reads as.
    private static final String[] READ = {
        " 1.5e3f ", "1e400", "1e-400", "-0", "1.", ".5", "5D", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "1.7976931348623158e308", "1.7976931348623159e308", "12345678901e2147483639", "0.000000000001e-2147483639",
        "-12345678901e2147483639", "1e-2147483648", "0.1e+1", "000123.4500e-2",
    };
    private static final long[] READ_BITS = {
        0x4097700000000000L, 0x7FF0000000000000L, 0L, 0x8000000000000000L, 0x3FF0000000000000L,
        0x3FE0000000000000L, 0x4014000000000000L, 0L, 1L, 0x7FEFFFFFFFFFFFFFL, 0x7FF0000000000000L,
        0x7FF0000000000000L, 0L, 0xFFF0000000000000L, 0L, 0x3FF0000000000000L, 0x3FF3C083126E978DL,
    };
    /** 2^-150 exactly. */
    private static final String HALF_SMALLEST_FLOAT = "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625E-46";
    private static final String[] NOT_NUMBERS = {
        ".", "e5", "f", "-.e3", "-", "", "  ", "1.5x", "1e", "1e+", "+5", "NaN", "Infinity", "0x10", "1..2", "1fd",
    };

    private FloatTests() {
    }

    public static int run() {
        Checks c = new Checks("floats");
        texts(c);
        reading(c);
        notNumbers(c);
        bits(c);
        wrappers(c);
        stringForms(c);
        return c.finish();
    }

    private static void texts(Checks c) {
        for (int i = 0; i < DOUBLES.length; i++) {
            c.equal(DOUBLE_TEXTS[i], Double.toString(DOUBLES[i]), "Double.toString");
        }
        for (int i = 0; i < FLOATS.length; i++) {
            c.equal(FLOAT_TEXTS[i], Float.toString(FLOATS[i]), "Float.toString");
        }
        c.equal("NaN", Double.toString(Double.longBitsToDouble(0xFFF8000000000001L)), "negative NaN");
        c.equal("NaN", Float.toString(Float.intBitsToFloat(0xFFC00001)), "negative float NaN");
        c.equal("-Infinity", Double.toString(Double.NEGATIVE_INFINITY), "-Infinity");
        c.equal("Infinity", Float.toString(Float.POSITIVE_INFINITY), "float Infinity");
        c.equal("1.0E-5", new Double(0.00001).toString(), "Double object text");
    }

    private static void reading(Checks c) {
        for (int i = 0; i < READ.length; i++) {
            long bits = Double.doubleToLongBits(Double.parseDouble(READ[i]));
            c.check(bits == READ_BITS[i], "parseDouble \"" + READ[i] + "\" gives " + Double.toString(Double.longBitsToDouble(bits)));
        }
        c.check(Float.floatToIntBits(Float.parseFloat("3.4028235E38")) == 0x7F7FFFFF, "largest float");
        c.check(Float.floatToIntBits(Float.parseFloat("3.4028235677E38")) == 0x7F7FFFFF, "just below the halfway point above the largest float");
        c.check(Float.floatToIntBits(Float.parseFloat("3.4028236E38")) == 0x7F800000, "beyond the halfway point above the largest float");
        c.check(Float.floatToIntBits(Float.parseFloat("3.5E38")) == 0x7F800000, "above the largest float");
        c.check(Float.floatToIntBits(Float.parseFloat("1.4e-45")) == 1, "smallest float");
        c.check(Float.floatToIntBits(Float.parseFloat("0.7e-45")) == 0, "below half the smallest float");
        c.check(Float.floatToIntBits(Float.parseFloat(HALF_SMALLEST_FLOAT)) == 0, "half the smallest float, to even");
        c.check(Float.floatToIntBits(Float.parseFloat(HALF_SMALLEST_FLOAT.substring(0, 106) + "1E-46")) == 1, "just above half the smallest float");
        c.check(Float.floatToIntBits(Float.parseFloat("-1e-60")) == 0x80000000, "far below the floats");
        // 1 + 2^-24 + 2^-60: read once to float precision it rounds up; through the double it would tie down.
        c.check(Float.floatToIntBits(Float.parseFloat("1.00000005960464477539930798")) == 0x3F800001, "one rounding");
        c.check(Double.valueOf("2.5").doubleValue() == 2.5 && Float.valueOf("2.5").floatValue() == 2.5f, "valueOf");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                Double.parseDouble(null);
            }
        }, "parseDouble(null)");
    }

    private static void notNumbers(Checks c) {
        for (int i = 0; i < NOT_NUMBERS.length; i++) {
            final String text = NOT_NUMBERS[i];
            Throwable d = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    Double.parseDouble(text);
                }
            });
            Throwable f = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    Float.parseFloat(text);
                }
            });
            c.check(d instanceof NumberFormatException && d.getMessage() == null
                && f instanceof NumberFormatException && f.getMessage() == null,
                "\"" + text + "\" fails without message, got " + Checks.nameOf(d) + " and " + Checks.nameOf(f));
        }
    }

    private static void bits(Checks c) {
        c.check(Double.doubleToLongBits(Double.longBitsToDouble(0x7FF0000000000001L)) == 0x7FF8000000000000L, "NaN bits");
        c.check(Double.doubleToLongBits(Double.longBitsToDouble(0xFFFFFFFFFFFFFFFFL)) == 0x7FF8000000000000L, "negative NaN bits");
        c.check(Double.doubleToLongBits(-0.0) == 0x8000000000000000L, "-0.0 bits");
        c.check(Double.doubleToLongBits(Double.NEGATIVE_INFINITY) == 0xFFF0000000000000L, "-Infinity bits");
        c.check(Float.floatToIntBits(Float.intBitsToFloat(0x7F800001)) == 0x7FC00000, "float NaN bits");
        c.check(Float.floatToIntBits(Float.intBitsToFloat(0xFF800000)) == 0xFF800000, "float -Infinity bits");
        c.check(Float.floatToIntBits(Float.MIN_VALUE) == 1 && Double.doubleToLongBits(Double.MIN_VALUE) == 1L, "MIN_VALUE");
        c.check(Double.isNaN(Double.NaN) && !Double.isNaN(1.0) && Float.isNaN(Float.NaN), "isNaN");
        c.check(Double.isInfinite(Double.NEGATIVE_INFINITY) && !Double.isInfinite(Double.MAX_VALUE)
            && Float.isInfinite(Float.POSITIVE_INFINITY) && !Float.isInfinite(Float.NaN), "isInfinite");
    }

    private static void wrappers(Checks c) {
        Double zero = new Double(0.0);
        Double minusZero = new Double(-0.0);
        Double nan = new Double(Double.longBitsToDouble(0x7FF8000000000000L));
        Double otherNan = new Double(Double.longBitsToDouble(0x7FF8000000000001L));
        c.check(!zero.equals(minusZero) && zero.equals(new Double(0.0)), "Double equality follows the bits");
        c.check(!nan.equals(otherNan) && nan.equals(new Double(Double.NaN)), "Double NaNs equal only with the same bits");
        c.check(!zero.equals(new Float(0.0f)) && !zero.equals(null), "Double equals only Doubles");
        c.check(new Float(-0.0f).hashCode() == 0x80000000 && !new Float(0.0f).equals(new Float(-0.0f)), "Float -0.0");
        c.check(new Float(Float.intBitsToFloat(0x7FC00001)).hashCode() == 0x7FC00001, "Float hash keeps the NaN bits");
        c.equal(0x3FF00000, new Double(1.0).hashCode(), "Double hash");
        c.equal(0x40000000 ^ 1, new Double(Double.longBitsToDouble(0x4000000000000001L)).hashCode(), "Double hash of both words");
        Double big = new Double(3.9e9);
        c.check(big.intValue() == 2147483647 && big.longValue() == 3900000000L && big.shortValue() == -1
            && big.byteValue() == -1, "narrowing 3.9e9");
        Float f = new Float(-300.75);
        c.check(f.intValue() == -300 && f.byteValue() == (byte) -300 && f.shortValue() == -300 && f.longValue() == -300L
            && f.doubleValue() == -300.75 && f.floatValue() == -300.75f, "Float narrowing and widening");
        c.check(new Double(0.1).floatValue() == 0.1f && new Float(0.1).floatValue() == 0.1f, "double to float");
        c.check(new Double(Double.NaN).isNaN() && new Float(Float.NEGATIVE_INFINITY).isInfinite(), "instance tests");
    }

    private static void stringForms(Checks c) {
        c.equal("0.5", String.valueOf(0.5), "valueOf(double)");
        c.equal("1.0E10", String.valueOf(1e10f), "valueOf(float)");
        StringBuffer b = new StringBuffer("x");
        b.append(1.5).append(-2.5f).insert(0, 0.25).insert(1, 1e-5f);
        c.equal("01.0E-5.25x1.5-2.5", b.toString(), "append and insert");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("ab").insert(3, 1.0);
            }
        }, "insert(3, double) into two characters");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new StringBuffer("ab").insert(-1, 1.0f);
            }
        }, "insert(-1, float)");
    }
}
