package java.lang;

/**
 * Basic numeric functions. There is no floating-point hardware: comparisons
 * and plain arithmetic go through the software floating point, while sqrt,
 * sin, cos and tan are computed in 64-bit fixed point on the unsigned
 * kernels of the runtime core (MathKernels).
 */
public final class Math {
    /** The double closest to e. */
    public static final double E = 2.718281828459045;

    /** The double closest to pi. */
    public static final double PI = 3.141592653589793;

    private static final long SIGN = 0x8000000000000000L;
    private static final long CANONICAL_NAN = 0x7FF8000000000000L;
    private static final long MANTISSA = 0x000FFFFFFFFFFFFFL;
    private static final long HIDDEN = 0x0010000000000000L;

    private static final int SINE = 0;
    private static final int COSINE = 1;
    private static final int TANGENT = 2;

    private Math() {
    }

    public static int abs(int a) {
        return a < 0 ? -a : a;
    }

    public static long abs(long a) {
        return a < 0 ? -a : a;
    }

    /** Clears the sign bit, of a NaN as well. */
    public static float abs(float a) {
        return FloatConversion.bitsToFloat(FloatConversion.floatBits(a) & 0x7FFFFFFF);
    }

    /** Clears the sign bit, of a NaN as well. */
    public static double abs(double a) {
        return FloatConversion.bitsToDouble(FloatConversion.doubleBits(a) & ~SIGN);
    }

    /** The larger of a and b; a when they are equal. */
    public static int max(int a, int b) {
        return a >= b ? a : b;
    }

    /** The smaller of a and b; a when they are equal. */
    public static int min(int a, int b) {
        return a <= b ? a : b;
    }

    /** The larger of a and b; a when they are equal. */
    public static long max(long a, long b) {
        return a >= b ? a : b;
    }

    /** The smaller of a and b; a when they are equal. */
    public static long min(long a, long b) {
        return a <= b ? a : b;
    }

    /** NaN when either is NaN; -0.0 is taken as smaller than +0.0. */
    public static float min(float a, float b) {
        if (b < a || b != b || FloatConversion.floatBits(a) == 0 && FloatConversion.floatBits(b) == 0x80000000) {
            return b;
        }
        return a;
    }

    /** NaN when either is NaN; +0.0 is taken as larger than -0.0. */
    public static float max(float a, float b) {
        if (b > a || b != b || FloatConversion.floatBits(b) == 0 && FloatConversion.floatBits(a) == 0x80000000) {
            return b;
        }
        return a;
    }

    /** NaN when either is NaN; -0.0 is taken as smaller than +0.0. */
    public static double min(double a, double b) {
        if (b < a || b != b || FloatConversion.doubleBits(a) == 0 && FloatConversion.doubleBits(b) == SIGN) {
            return b;
        }
        return a;
    }

    /** NaN when either is NaN; +0.0 is taken as larger than -0.0. */
    public static double max(double a, double b) {
        if (b > a || b != b || FloatConversion.doubleBits(b) == 0 && FloatConversion.doubleBits(a) == SIGN) {
            return b;
        }
        return a;
    }

    /** The largest integral value not above a; a itself when it is integral, NaN or a zero. */
    public static double floor(double a) {
        // From 1.0E16 on every double is an integer (they are from 2^53 on).
        if (a != a || a == 0.0 || a >= 1.0E16 || a <= -1.0E16) {
            return a;
        }
        long n = (long) a;
        if ((double) n > a) {
            n--;
        }
        return (double) n;
    }

    /** The smallest integral value not below a: -floor(-a), so ceil of (-1, 0) is -0.0. */
    public static double ceil(double a) {
        long flipped = FloatConversion.doubleBits(a) ^ SIGN;
        return FloatConversion.bitsToDouble(FloatConversion.doubleBits(floor(FloatConversion.bitsToDouble(flipped))) ^ SIGN);
    }

    /** The correctly rounded square root. */
    public static double sqrt(double a) {
        long bits = FloatConversion.doubleBits(a);
        int high = (int) (bits >>> 32);
        if (high >= 0x7FF00000 || (bits & ~SIGN) == 0) {
            return a; // +Infinity, positive NaNs and the zeros
        }
        if (high < 0) {
            return FloatConversion.bitsToDouble(CANONICAL_NAN);
        }
        // a = m * 2^(e - 1074); double m until it has 54 or 55 bits and e is
        // odd, so that the root's exponent is a whole number.
        long m = bits & MANTISSA;
        int e = (int) (bits >>> 52) - 1;
        if (e < 0) {
            e = 0;
        } else {
            m |= HIDDEN;
        }
        do {
            m <<= 1;
            e--;
        } while (m < HIDDEN << 1 || (e & 1) == 0);
        long root = (MathKernels.sqrtMantissa(m) + 2) >> 2;
        // The root's hidden bit adds one more to the exponent field.
        return FloatConversion.bitsToDouble(root + ((long) (e + 1023) << 51));
    }

    /** a * 180 / pi, multiplied first. */
    public static double toDegrees(double angrad) {
        return angrad * 180.0 / PI;
    }

    /** a / 180 * pi, divided first. */
    public static double toRadians(double angdeg) {
        return angdeg / 180.0 * PI;
    }

    public static double sin(double a) {
        return trig(a, SINE);
    }

    public static double cos(double a) {
        return trig(a, COSINE);
    }

    public static double tan(double a) {
        return trig(a, TANGENT);
    }

    /**
     * The kernel of sin, cos and tan (kind 0, 1, 2): the argument reduced to
     * t within pi/4 of a multiple n * pi/2, then a polynomial in t, chosen
     * and signed by n.
     */
    private static double trig(double x, int kind) {
        long bits = FloatConversion.doubleBits(x);
        int biased = (int) (bits >>> 52) & 0x7FF;
        if (biased == 0x7FF) {
            return FloatConversion.bitsToDouble(CANONICAL_NAN);
        }
        int e = biased - 1023;
        if (e < -26) {
            return kind == COSINE ? 1.0 : x; // the next terms are beyond the last bit
        }
        long m = ((bits & MANTISSA) | HIDDEN) << 10;
        boolean negative = bits < 0;
        int quadrant = 0;
        boolean below = false;
        if ((int) (bits >>> 32 & 0x7FFFFFFF) > 0x3FE921FC) {
            TrigReduction r = new TrigReduction(m, e);
            m = r.mantissa;
            e = r.exponent;
            quadrant = r.quadrant;
            below = r.below;
        }
        if (kind == TANGENT) {
            // tan(n pi/2 + t) is tan t for even n, -1/tan t for odd n.
            long s = FixedPointTrig.sine(m, e);
            int se = e;
            if (s >>> 62 == 0) {
                s <<= 1;
                se--;
            }
            long c = FixedPointTrig.cosine(m, e);
            int ce = 0;
            if (c >>> 62 == 0) {
                c <<= 1;
                ce--;
            }
            boolean odd = (quadrant & 1) != 0;
            long q = odd ? MathKernels.divideMantissa(c, s) : MathKernels.divideMantissa(s, c);
            int qe = odd ? ce - se : se - ce;
            if (q >>> 62 == 0) {
                q <<= 1;
                qe--;
            }
            return build(q, qe, negative ^ below ^ odd);
        }
        if (kind == COSINE) {
            quadrant++;
            negative = false; // cos(-x) = cos x
        }
        // sin(k pi/2 + t) is sin t, cos t, -sin t, -cos t for k = 0, 1, 2, 3.
        long v;
        int ve;
        if ((quadrant & 1) == 0) {
            v = FixedPointTrig.sine(m, e);
            ve = e;
            negative ^= below;
        } else {
            v = FixedPointTrig.cosine(m, e);
            ve = 0;
        }
        if (v >>> 62 == 0) {
            v <<= 1;
            ve--;
        }
        return build(v, ve, negative ^ (quadrant & 2) != 0);
    }

    /** The double nearest to v * 2^(e - 62), v with bit 62 set, negated when asked. */
    private static double build(long v, int e, boolean negative) {
        long bits = (v + 0x200 >>> 10) + ((long) (e + 1022) << 52);
        return FloatConversion.bitsToDouble(negative ? bits | SIGN : bits);
    }
}
