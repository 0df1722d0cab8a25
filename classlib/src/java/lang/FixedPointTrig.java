package java.lang;

/**
 * The polynomial kernels of sin and cos on a reduced argument
 * 0 <= t <= pi/4 + 2^-22, given as a mantissa with bit 62 set and an
 * exponent: t = a * 2^(e - 62). Coefficients are 64-bit fractions (scale
 * 2^64), tuned near 1/k! for the interval; products take the high words.
 */
final class FixedPointTrig {
    private static final long ONE = 0x4000000000000000L;

    private static final long[] SINE = {
        0x00000000AEFFDB43L, 0x0000006B97F8A577L, 0x00002E3BC6EC2E64L,
        0x000D00D00CF2269EL, 0x02222222222135F7L, 0x2AAAAAAAAAAAA68CL,
    };

    private static final long[] COSINE = {
        0x000000000C7CB699L, 0x00000008F74DBA38L, 0x0000049F93DEB5EFL, 0x0001A01A019C0E45L,
        0x005B05B05B052019L, 0x0AAAAAAAAAAAA18CL, 0x7FFFFFFFFFFFFFD2L,
    };

    private FixedPointTrig() {
    }

    /** sin t in t's scale: a * 2^(e - 62), with bit 62 or 61 set. */
    static long sine(long a, int e) {
        if (e < -26) {
            return a; // t^3/6 is below the last bit of t
        }
        long z = square(a, e);
        return a - MathKernels.mulHigh64(a, MathKernels.mulHigh64(z, horner(SINE, z)));
    }

    /** cos t with 1.0 at bit 62: bit 62 set only for 1.0, else bit 61. */
    static long cosine(long a, int e) {
        if (e < -26) {
            return ONE; // t^2/2 is below the last bit of 1
        }
        long z = square(a, e);
        return ONE - (MathKernels.mulHigh64(z, horner(COSINE, z)) >>> 2);
    }

    /** t^2 as a fraction of scale 2^64 (t^2 < 0.62), for e >= -26. */
    private static long square(long a, int e) {
        long h = MathKernels.mulHigh64(a, a); // t^2 * 2^(60 - 2e)
        int shift = 2 * e + 4;
        return shift >= 0 ? h << shift : h >>> -shift;
    }

    /** c[last] - z * (c[last - 1] - z * (... - z * c[0])). */
    private static long horner(long[] c, long z) {
        long p = c[0];
        for (int i = 1; i < c.length; i++) {
            p = c[i] - MathKernels.mulHigh64(z, p);
        }
        return p;
    }
}
