package java.lang;

import com.torv.test.Checks;
import torvtest.math.MathVectors;

/**
 * Math against the JDK's results (torvtest.math.MathVectors, generated at
 * build time): sin, cos and tan within one unit in the last place of
 * StrictMath's; sqrt, floor, ceil, toDegrees, toRadians, min and max bit for
 * bit wherever the result is not a NaN; then the bindings of the kernels and
 * the edge rules of abs, min, max and the NaN results. Runs inside the
 * runtime.
 */
public final class MathTests {
    private static final long SIGN = 0x8000000000000000L;
    private static final long NAN = 0x7FF8000000000000L;
    private static final long INFINITY = 0x7FF0000000000000L;

    public static int run() {
        Checks c = new Checks("math");
        trigonometry(c);
        rounding(c);
        angles(c);
        pairs(c);
        bindings(c);
        edges(c);
        return c.finish();
    }

    private static void trigonometry(Checks c) {
        String[] t = MathVectors.TRIG;
        int n = count(t);
        for (int i = 0; i < n; i += 4) {
            double x = at(t, i);
            within1ulp(c, "sin", x, Math.sin(x), at(t, i + 1));
            within1ulp(c, "cos", x, Math.cos(x), at(t, i + 2));
            within1ulp(c, "tan", x, Math.tan(x), at(t, i + 3));
        }
    }

    private static void rounding(Checks c) {
        String[] t = MathVectors.ROUNDING;
        int n = count(t);
        for (int i = 0; i < n; i += 4) {
            double x = at(t, i);
            same(c, "sqrt", x, Math.sqrt(x), at(t, i + 1));
            same(c, "floor", x, Math.floor(x), at(t, i + 2));
            same(c, "ceil", x, Math.ceil(x), at(t, i + 3));
        }
    }

    private static void angles(Checks c) {
        String[] t = MathVectors.ANGLES;
        int n = count(t);
        for (int i = 0; i < n; i += 3) {
            double x = at(t, i);
            same(c, "toDegrees", x, Math.toDegrees(x), at(t, i + 1));
            same(c, "toRadians", x, Math.toRadians(x), at(t, i + 2));
        }
    }

    private static void pairs(Checks c) {
        String[] t = MathVectors.PAIRS;
        int n = count(t);
        for (int i = 0; i < n; i += 4) {
            double a = at(t, i);
            double b = at(t, i + 1);
            same(c, "min with " + hex(b) + " of", a, Math.min(a, b), at(t, i + 2));
            same(c, "max with " + hex(b) + " of", a, Math.max(a, b), at(t, i + 3));
        }
        t = MathVectors.FLOAT_PAIRS;
        n = count(t);
        for (int i = 0; i < n; i += 4) {
            float a = (float) at(t, i);
            float b = (float) at(t, i + 1);
            same(c, "float min with " + hex(b) + " of", a, Math.min(a, b), at(t, i + 2));
            same(c, "float max with " + hex(b) + " of", a, Math.max(a, b), at(t, i + 3));
        }
    }

    /** Each kernel through its binding, on operands whose results are known exactly. */
    private static void bindings(Checks c) {
        c.check(MathKernels.umul32(-1, -1) == 0xFFFFFFFE00000001L, "umul32 of the largest operands");
        c.check(MathKernels.umul32(0x12345678, 0x9ABCDEF0) == 0x0B00EA4E242D2080L, "umul32");
        c.check(MathKernels.mulHigh64(SIGN, SIGN) == 0x4000000000000000L, "mulHigh64 of 2^63 squared");
        c.check(MathKernels.mulHigh64(-1L, -1L) == 0xFFFFFFFFFFFFFFFDL, "mulHigh64 leaves out the low words");
        int[] bitArgs = {0, 1, 0x00FFFFFF, 0x40000000, 0x80000000, -1};
        int[] bitLengths = {0, 1, 24, 31, 32, 32};
        for (int i = 0; i < bitArgs.length; i++) {
            c.equal(bitLengths[i], MathKernels.bitLength(bitArgs[i]), "bitLength of " + Integer.toHexString(bitArgs[i]));
        }
        c.check(MathKernels.divideMantissa(0x4000000000000000L, 0x4000000000000000L) == 0x4000000000000000L,
                "divideMantissa of equal operands");
        c.check(MathKernels.divideMantissa(0x4000000000000000L, 0x6000000000000000L) == 0x2AAAAAAAAAAAAAA1L,
                "divideMantissa of 2/3 with its sticky bit");
        c.check(MathKernels.sqrtMantissa(1L << 54) == 0x005A827999FCEF32L, "sqrtMantissa of 2^54");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                MathKernels.sqrtMantissa(1L << 55);
            }
        }, "sqrtMantissa of 2^55");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                MathKernels.divideMantissa(0x4000000000000000L, 0x2000000000000000L);
            }
        }, "divideMantissa with a quotient of 2");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                MathKernels.divideMantissa(1, 0);
            }
        }, "divideMantissa by zero");
        long[] bits = {0, SIGN, INFINITY, 0xFFF8000000000123L, 0x0000000000000001L, 0x3FF0000000000000L};
        for (int i = 0; i < bits.length; i++) {
            c.check(FloatConversion.doubleBits(FloatConversion.bitsToDouble(bits[i])) == bits[i], "double bits " + hex(bits[i]));
        }
        c.check(FloatConversion.doubleBits(1.0) == 0x3FF0000000000000L && FloatConversion.doubleBits(-0.0) == SIGN,
                "doubleBits of constants");
        int[] floatBits = {0, 0x80000000, 0x7F800000, 0xFFC01234, 1, 0x3F800000};
        for (int i = 0; i < floatBits.length; i++) {
            c.check(FloatConversion.floatBits(FloatConversion.bitsToFloat(floatBits[i])) == floatBits[i],
                    "float bits " + Integer.toHexString(floatBits[i]));
        }
        c.check(FloatConversion.floatBits(-2.5f) == 0xC0200000, "floatBits of a constant");
    }

    private static void edges(Checks c) {
        double nan = FloatConversion.bitsToDouble(NAN);
        double inf = FloatConversion.bitsToDouble(INFINITY);
        double negativeNan = FloatConversion.bitsToDouble(0xFFF8000000000001L);
        double[] notFinite = {inf, -inf, nan, negativeNan};
        for (int i = 0; i < notFinite.length; i++) {
            double x = notFinite[i];
            bits(c, "sin", x, Math.sin(x), NAN);
            bits(c, "cos", x, Math.cos(x), NAN);
            bits(c, "tan", x, Math.tan(x), NAN);
        }
        bits(c, "sin", 1.0E-9, Math.sin(1.0E-9), FloatConversion.doubleBits(1.0E-9));
        bits(c, "tan", -1.0E-9, Math.tan(-1.0E-9), FloatConversion.doubleBits(-1.0E-9));
        bits(c, "cos", 1.0E-9, Math.cos(1.0E-9), FloatConversion.doubleBits(1.0));
        bits(c, "sin", -0.0, Math.sin(-0.0), SIGN);
        bits(c, "sqrt", -0.0, Math.sqrt(-0.0), SIGN);
        bits(c, "sqrt", -1.0, Math.sqrt(-1.0), NAN);
        bits(c, "sqrt", -inf, Math.sqrt(-inf), NAN);
        bits(c, "sqrt", negativeNan, Math.sqrt(negativeNan), NAN);
        bits(c, "sqrt", inf, Math.sqrt(inf), INFINITY);
        bits(c, "sqrt", 1.0, Math.sqrt(1.0), FloatConversion.doubleBits(1.0));
        bits(c, "floor", -0.5, Math.floor(-0.5), FloatConversion.doubleBits(-1.0));
        bits(c, "ceil", -0.5, Math.ceil(-0.5), SIGN);
        bits(c, "floor", 1.0E17 + 0.5, Math.floor(1.0E17 + 0.5), FloatConversion.doubleBits(1.0E17 + 0.5));
        c.check(Math.floor(nan) != Math.floor(nan) && Math.ceil(nan) != Math.ceil(nan), "floor and ceil of NaN");

        bits(c, "min(0.0, -0.0)", 0.0, Math.min(0.0, -0.0), SIGN);
        bits(c, "min(-0.0, 0.0)", -0.0, Math.min(-0.0, 0.0), SIGN);
        bits(c, "max(0.0, -0.0)", 0.0, Math.max(0.0, -0.0), 0);
        bits(c, "max(-0.0, 0.0)", -0.0, Math.max(-0.0, 0.0), 0);
        c.check(Math.min(1.0, nan) != Math.min(1.0, nan) && Math.max(nan, 1.0) != Math.max(nan, 1.0),
                "min and max with NaN");
        c.check(FloatConversion.floatBits(Math.min(0.0f, -0.0f)) == 0x80000000
                && FloatConversion.floatBits(Math.max(-0.0f, 0.0f)) == 0, "float min and max of the zeros");

        bits(c, "abs", -0.0, Math.abs(-0.0), 0);
        bits(c, "abs", -inf, Math.abs(-inf), INFINITY);
        bits(c, "abs", negativeNan, Math.abs(negativeNan), 0x7FF8000000000001L);
        bits(c, "abs", -2.5, Math.abs(-2.5), FloatConversion.doubleBits(2.5));
        c.check(FloatConversion.floatBits(Math.abs(FloatConversion.bitsToFloat(0xFFC00001))) == 0x7FC00001
                && FloatConversion.floatBits(Math.abs(-0.0f)) == 0 && Math.abs(-2.5f) == 2.5f, "float abs");
        c.equal(0x80000000, Math.abs(0x80000000), "abs of Integer.MIN_VALUE");
        c.equal(7, Math.abs(-7), "abs of -7");
        c.check(Math.abs(SIGN) == SIGN && Math.abs(-7L) == 7L, "abs of long");
        c.check(Math.min(3, -3) == -3 && Math.max(3, -3) == 3 && Math.min(-5L, 5L) == -5L
                && Math.max(-5L, 5L) == 5L && Math.max(SIGN, 0L) == 0L, "min and max of int and long");
        c.check(FloatConversion.doubleBits(Math.PI) == 0x400921FB54442D18L
                && FloatConversion.doubleBits(Math.E) == 0x4005BF0A8B145769L, "PI and E");
    }

    // ----- Checks

    private static void within1ulp(Checks c, String f, double x, double got, double expected) {
        long d = ordered(got) - ordered(expected);
        if (got == got && d >= -1 && d <= 1) {
            c.pass();
        } else {
            c.fail(f + " of " + hex(x) + ": expected " + hex(expected) + ", got " + hex(got));
        }
    }

    /** The same bits, or both NaN when a NaN is expected. */
    private static void same(Checks c, String f, double x, double got, double expected) {
        if (expected != expected ? got != got : FloatConversion.doubleBits(got) == FloatConversion.doubleBits(expected)) {
            c.pass();
        } else {
            c.fail(f + " of " + hex(x) + ": expected " + hex(expected) + ", got " + hex(got));
        }
    }

    private static void bits(Checks c, String f, double x, double got, long expected) {
        long g = FloatConversion.doubleBits(got);
        c.check(g == expected, f + " of " + hex(x) + ": expected " + hex(expected) + ", got " + hex(g));
    }

    /** The doubles in the order of their values, as integers: one apart for neighbours, both zeros 0. */
    private static long ordered(double d) {
        long b = FloatConversion.doubleBits(d);
        return b >= 0 ? b : SIGN - b;
    }

    private static String hex(double d) {
        return hex(FloatConversion.doubleBits(d));
    }

    private static String hex(long bits) {
        return Integer.toHexString((int) (bits >>> 32)) + "_" + Integer.toHexString((int) bits);
    }

    // ----- The generated tables: five characters of 13 bits per double

    private static int count(String[] table) {
        int n = 0;
        for (int i = 0; i < table.length; i++) {
            n += table[i].length() / 5;
        }
        return n;
    }

    private static double at(String[] table, int index) {
        int i = 0;
        while (index >= table[i].length() / 5) {
            index -= table[i].length() / 5;
            i++;
        }
        String s = table[i];
        long v = 0;
        for (int k = index * 5; k < index * 5 + 5; k++) {
            v = v << 13 | (s.charAt(k) - 0x1000);
        }
        return FloatConversion.bitsToDouble(v);
    }

    private MathTests() {
    }
}
