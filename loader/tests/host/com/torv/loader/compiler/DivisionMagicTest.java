package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.math.BigInteger;
import java.util.ArrayList;
import java.util.List;
import java.util.SplittableRandom;
import org.junit.Test;

/**
 * The division multipliers, applied as the compiled code applies them, over
 * many divisors and dividends: the int one against the JDK's division, the
 * long one against BigInteger's.
 */
public class DivisionMagicTest {
    private static final BigInteger TWO_64 = BigInteger.ONE.shiftLeft(64);

    /** The compiled int sequence: smull, the correction by x, the shift and the sign bit. */
    private static int intQuotient(int x, int k) {
        int m = DivisionMagic.intMultiplier(k);
        int q = (int) (((long) m * x) >> 32);
        if (k > 0 && m < 0) {
            q += x;
        } else if (k < 0 && m > 0) {
            q -= x;
        }
        q >>= DivisionMagic.intShift(k);
        return q + (q >>> 31);
    }

    /** The helper's unsigned sequence on a magnitude n (0 .. 2^63). */
    private static BigInteger longQuotient(BigInteger n, long a) {
        BigInteger m = new BigInteger(Long.toUnsignedString(DivisionMagic.longMultiplier(a)));
        return m.multiply(n).shiftRight(64 + DivisionMagic.longShift(a));
    }

    private static List<Integer> intDivisors() {
        List<Integer> divisors = new ArrayList<>();
        for (int k = 3; k <= 2000; k++) {
            if ((k & (k - 1)) != 0) {
                divisors.add(k);
                divisors.add(-k);
            }
        }
        int[] wide = {
            641, 10000, 100000, 1000000, 1000000007, 0x7FFFFFFF, 0x7FFFFFFE, 0x40000001, 0x3FFFFFFF, 0x55555555,
            0x66666667, 0x10001, 0xFFFF, 0x8001, 1 << 30 | 1 << 29,
        };
        for (int k : wide) {
            divisors.add(k);
            divisors.add(-k);
        }
        SplittableRandom random = new SplittableRandom(17);
        while (divisors.size() < 6000) {
            int k = random.nextInt() >> random.nextInt(31);
            if (DivisionMagic.intApplies(k)) {
                divisors.add(k);
            }
        }
        return divisors;
    }

    @Test
    public void intMultipliersDivideExactly() {
        SplittableRandom random = new SplittableRandom(5);
        int[] edges = {0, 1, -1, 2, -2, Integer.MAX_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE + 1, Integer.MAX_VALUE - 1};
        for (int k : intDivisors()) {
            assertTrue(DivisionMagic.intApplies(k));
            List<Integer> dividends = new ArrayList<>();
            for (int e : edges) {
                dividends.add(e);
            }
            for (int j = -3; j <= 3; j++) {
                int q = Integer.MAX_VALUE / k;
                for (int near = -1; near <= 1; near++) {
                    dividends.add((q + j) * k + near);
                    dividends.add(-(q + j) * k + near);
                    dividends.add(j * k + near);
                }
            }
            for (int i = 0; i < 200; i++) {
                dividends.add(random.nextInt());
            }
            for (int x : dividends) {
                assertEquals(x + " / " + k, x / k, intQuotient(x, k));
            }
        }
    }

    @Test
    public void longMultipliersDivideExactly() {
        SplittableRandom random = new SplittableRandom(9);
        List<Long> divisors = new ArrayList<>();
        for (long a = 3; a <= 1000; a++) {
            if ((a & (a - 1)) != 0) {
                divisors.add(a);
            }
        }
        long ten = 10;
        for (int i = 2; i <= 18; i++) {
            ten *= 10;
            divisors.add(ten);
            divisors.add(ten - 1);
            divisors.add(ten + 1);
        }
        long[] wide = {
            0xFFFFFFFFL, 0x100000001L, 0x7FFFFFFFFFFFFFFFL, 0x7FFFFFFFFFFFFFFEL, 0x4000000000000001L,
            0x3FFFFFFFFFFFFFFFL, 0x5555555555555555L, 1000000007L, 0xFFFFFFFFFL, 3L << 61, (1L << 62) + (1L << 61) + 1,
        };
        for (long a : wide) {
            divisors.add(a);
        }
        while (divisors.size() < 4000) {
            long a = random.nextLong() >>> (1 + random.nextInt(62));
            if (DivisionMagic.longApplies(a)) {
                divisors.add(a);
            }
        }
        BigInteger top = BigInteger.ONE.shiftLeft(63);
        for (long a : divisors) {
            assertTrue(DivisionMagic.longApplies(a) && DivisionMagic.longApplies(-a));
            BigInteger d = BigInteger.valueOf(a);
            int s = DivisionMagic.longShift(a);
            assertTrue(a + ": shift " + s, s >= 0 && s <= 62);
            List<BigInteger> dividends = new ArrayList<>();
            dividends.add(BigInteger.ZERO);
            dividends.add(BigInteger.ONE);
            dividends.add(top);
            dividends.add(top.subtract(BigInteger.ONE));
            BigInteger last = top.divide(d);
            for (int j = -2; j <= 2; j++) {
                for (int near = -1; near <= 1; near++) {
                    dividends.add(last.add(BigInteger.valueOf(j)).multiply(d).add(BigInteger.valueOf(near)));
                    dividends.add(BigInteger.valueOf(j + 2).multiply(d).add(BigInteger.valueOf(near)));
                }
            }
            for (int i = 0; i < 100; i++) {
                dividends.add(BigInteger.valueOf(random.nextLong() >>> random.nextInt(64)));
            }
            for (BigInteger n : dividends) {
                if (n.signum() < 0 || n.compareTo(top) > 0) {
                    continue;
                }
                assertEquals(n + " / " + a, n.divide(d), longQuotient(n, a));
            }
            assertTrue(new BigInteger(Long.toUnsignedString(DivisionMagic.longMultiplier(a))).compareTo(TWO_64) < 0);
        }
    }

    @Test
    public void divisorsWithoutAMultiplier() {
        int[] ints = {0, 1, -1, 2, -2, 4, -4, 1 << 30, -(1 << 30), Integer.MIN_VALUE};
        for (int k : ints) {
            assertFalse(Integer.toString(k), DivisionMagic.intApplies(k));
        }
        long[] longs = {0, 1, -1, 2, -2, 1L << 32, -(1L << 32), 1L << 62, -(1L << 62), Long.MIN_VALUE};
        for (long k : longs) {
            assertFalse(Long.toString(k), DivisionMagic.longApplies(k));
        }
    }
}
