package java.lang;

/**
 * The reduction of a trigonometric argument beyond pi/4: |x| = n * pi/2 + t
 * with |t| <= pi/4, from the product of x's mantissa with 192 bits of the
 * binary expansion of 2/pi taken at x's exponent. The window is wide enough
 * that even the double closest to a multiple of pi/2 keeps more than 64
 * significant bits of t, so the kernels see t to full precision.
 */
final class TrigReduction {
    /**
     * The fraction bits of 2/pi, 32 to a word, after two zero words: a window
     * may start up to 64 bits before the first fraction bit (arguments below
     * 1 and the integer bits of the product).
     */
    private static final int[] TWO_OVER_PI = {
        0, 0,
        0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
        0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
        0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
        0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
        0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046,
    };

    /** pi/2 with its unit at bit 63, rounded. */
    private static final long HALF_PI = 0xC90FDAA22168C235L;

    private static final long WORD = 0xFFFFFFFFL;

    /** |t| as a mantissa with bit 62 set. */
    final long mantissa;
    /** The exponent of |t|: |t| = mantissa * 2^(exponent - 62). */
    final int exponent;
    /** n modulo 4. */
    final int quadrant;
    /** Whether t is negative (|x| lies below n * pi/2). */
    final boolean below;

    /**
     * Reduces |x| = m * 2^(e - 62), m the mantissa with bit 62 set and
     * -1 <= e <= 1023.
     */
    TrigReduction(long m, int e) {
        // Expansion bits 1 to e - 55 only add multiples of 8 to x * 2/pi:
        // the window starts at bit e - 54, table bit e + 9.
        int start = e + 9;
        int word = start >> 5;
        int shift = start & 31;
        int[] c = new int[6];
        for (int i = 0; i < 6; i++) {
            int w = TWO_OVER_PI[word + i];
            c[i] = shift == 0 ? w : w << shift | TWO_OVER_PI[word + i + 1] >>> 32 - shift;
        }
        // The 53-bit mantissa times the window, modulo 2^192: the top 3 bits
        // are x * 2/pi modulo 8, the other 189 its fraction.
        int lo = (int) (m >>> 10);
        int hi = (int) (m >>> 42);
        long[] column = new long[8];
        for (int r = 0; r < 6; r++) {
            int w = c[5 - r];
            long p = MathKernels.umul32(lo, w);
            column[r] += p & WORD;
            column[r + 1] += p >>> 32;
            p = MathKernels.umul32(hi, w);
            column[r + 1] += p & WORD;
            column[r + 2] += p >>> 32;
        }
        int[] f = new int[8];
        long carry = 0;
        for (int r = 0; r < 6; r++) {
            long sum = column[r] + carry;
            f[5 - r] = (int) sum;
            carry = sum >>> 32;
        }
        int n = f[0] >>> 29;
        // The fraction, shifted so that f[0] holds its first 32 bits.
        for (int i = 0; i < 6; i++) {
            f[i] = f[i] << 3 | f[i + 1] >>> 29;
        }
        boolean above = f[0] < 0;
        if (above) {
            // Past one half: t = (fraction - 1) * pi/2, towards the next multiple.
            n++;
            long borrow = 0;
            for (int i = 5; i >= 0; i--) {
                long d = borrow - (f[i] & WORD);
                f[i] = (int) d;
                borrow = d >> 32;
            }
        }
        quadrant = n & 3;
        below = above;
        int zeros = 0;
        int i = 0;
        while (i < 6 && f[i] == 0) {
            zeros += 32;
            i++;
        }
        if (i == 6) {
            // No double lies this close to a multiple of pi/2; should the
            // window say so, t is taken as its last bit.
            mantissa = 0x4000000000000000L;
            exponent = -190;
            return;
        }
        int s = 32 - MathKernels.bitLength(f[i]);
        zeros += s;
        long g = (long) shiftWords(f, i, s) << 32 | shiftWords(f, i + 1, s) & WORD;
        // |t| = g * 2^(-64 - zeros) * pi/2; the product below is g/2 * pi/2 * 2^-1.
        long t = MathKernels.mulHigh64(g >>> 1, HALF_PI);
        int te = -zeros;
        if (t >>> 62 == 0) {
            t <<= 1;
            te--;
        }
        mantissa = t;
        exponent = te;
    }

    /** Word i of f shifted left by s bits (0 <= s < 32), filled from word i + 1. */
    private static int shiftWords(int[] f, int i, int s) {
        return s == 0 ? f[i] : f[i] << s | f[i + 1] >>> 32 - s;
    }
}
