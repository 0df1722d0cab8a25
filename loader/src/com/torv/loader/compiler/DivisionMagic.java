package com.torv.loader.compiler;

/**
 * The multipliers that replace a division by a constant: q = x / k becomes
 * the high part of a product with a fixed-point reciprocal of k, shifted
 * right, for every divisor other than 0, +-1 and +-2^n (the helpers and the
 * power-of-two code take those).
 *
 * Int (signed, for smull): with M = intMultiplier(k), s = intShift(k),
 * <pre>
 *   q = hi32(M * x)           the signed high word
 *   q += x  when k > 0 and M < 0;  q -= x  when k < 0 and M > 0
 *   q = q >> s;  q += q >>> 31     (toward zero)
 * </pre>
 * is x / k for every int x, MIN_VALUE included. M is the least 2^(32 + s) / |k|
 * rounded up that leaves the error below one step for every dividend of
 * that sign.
 *
 * Long (unsigned, on the magnitude): with m = longMultiplier(a) and
 * s = longShift(a) for a = |k| (3 &lt;= a &lt; 2^63),
 * <pre>
 *   floor(n / a) = (m * n) >>> (64 + s)   for every 0 &lt;= n &lt;= 2^63
 * </pre>
 * (m unsigned, below 2^64; the 128-bit product's high 64 bits shifted by
 * s). With l the bit length of a, m = ceil(2^(63 + l) / a): m * a = 2^(63 + l)
 * + e with e &lt; a &lt; 2^l, so m * n / 2^(63 + l) exceeds n / a by e * n /
 * (a * 2^(63 + l)) &lt; 1 / a, which never reaches the next integer. Each
 * factor of two m has is taken back out of m and s.
 */
final class DivisionMagic {
    /** The divisor intMagic last computed for, and its result; no initial values (no static initialiser). */
    private static int lastDivisor;
    private static long lastMagic;

    private DivisionMagic() {
    }

    /** Whether an int division by k takes the multiplier. */
    static boolean intApplies(int k) {
        if (k == Integer.MIN_VALUE) {
            return false;
        }
        int a = k < 0 ? -k : k;
        return a > 1 && (a & (a - 1)) != 0;
    }

    /** Whether a long division by k takes the multiplier. */
    static boolean longApplies(long k) {
        if (k == Long.MIN_VALUE) {
            return false;
        }
        long a = k < 0 ? -k : k;
        return a > 1 && (a & (a - 1)) != 0;
    }

    /** M of an int divisor that intApplies. */
    static int intMultiplier(int k) {
        return (int) intMagic(k);
    }

    /** s of an int divisor that intApplies. */
    static int intShift(int k) {
        return (int) (intMagic(k) >> 32);
    }

    /**
     * M (low word) and s (high word): the least p >= 32 for which 2^p
     * exceeds nc * (|k| - 2^p mod |k|), nc being the largest dividend
     * magnitude of the sign whose error is tightest, then M = 2^p / |k| + 1.
     * Longs hold every quantity without the wrap-around of a 32-bit word.
     */
    private static long intMagic(int k) {
        // The multiplier and the shift of one division are asked for one after the other: the last
        // divisor's pair is kept (0, the default, is no divisor this is asked for).
        if (k == lastDivisor && k != 0) {
            return lastMagic;
        }
        long a = k < 0 ? -(long) k : k;
        long two31 = 0x80000000L;
        long t = two31 + (k < 0 ? 1 : 0);
        long anc = t - 1 - t % a;
        int p = 31;
        long q1 = two31 / anc;
        long r1 = two31 - q1 * anc;
        long q2 = two31 / a;
        long r2 = two31 - q2 * a;
        long delta;
        do {
            p++;
            q1 <<= 1;
            r1 <<= 1;
            if (r1 >= anc) {
                q1++;
                r1 -= anc;
            }
            q2 <<= 1;
            r2 <<= 1;
            if (r2 >= a) {
                q2++;
                r2 -= a;
            }
            delta = a - r2;
        } while (q1 < delta || (q1 == delta && r1 == 0));
        int m = (int) (q2 + 1);
        if (k < 0) {
            m = -m;
        }
        long magic = (long) (p - 32) << 32 | (m & 0xFFFFFFFFL);
        lastDivisor = k;
        lastMagic = magic;
        return magic;
    }

    /** m of a long divisor magnitude a (3 <= a < 2^63, not a power of two), as an unsigned long. */
    static long longMultiplier(long a) {
        return longMagic(a, true);
    }

    /** s of a long divisor magnitude a, 0 .. 62. */
    static int longShift(long a) {
        return (int) longMagic(a, false);
    }

    private static long longMagic(long a, boolean multiplier) {
        int l = 0;
        while (l < 63 && a >>> l != 0) {
            l++;
        }
        // ceil(2^(63 + l) / a) by long division one bit at a time: the
        // remainder stays below a < 2^63, so doubling it plus one fits 64
        // bits unsigned; the quotient is below 2^64.
        long q = 0;
        long r = 0;
        for (int i = 63 + l; i >= 0; i--) {
            r = r << 1 | (i == 63 + l ? 1 : 0);
            q <<= 1;
            if ((r ^ Long.MIN_VALUE) >= (a ^ Long.MIN_VALUE)) {
                r -= a;
                q |= 1;
            }
        }
        long m = r != 0 ? q + 1 : q;
        int s = l - 1;
        while ((m & 1) == 0 && s > 0) {
            m >>>= 1;
            s--;
        }
        return multiplier ? m : s;
    }
}
