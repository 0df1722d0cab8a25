package com.torv.tools.vectors;

import java.io.IOException;
import java.math.BigInteger;
import java.nio.file.Path;
import java.util.LinkedHashSet;
import java.util.Set;
import java.util.SplittableRandom;
import java.util.function.IntBinaryOperator;
import java.util.function.LongBinaryOperator;
import java.util.function.LongUnaryOperator;

/**
 * Vectors of the integer and long helpers {@code Arithmetic.*},
 * one file per helper, named after it without the class prefix ("idiv",
 * "lshl", ...).
 *
 * <p>Every file holds a table of edge operands crossed with each other, then
 * {@link Main#RANDOM_RECORDS} random operand sets drawn half from uniform bits
 * and half with a random bit length and sign, so that every quotient length
 * occurs. Expected results come from the JDK's own arithmetic; the unsigned
 * kernels follow their exact defining formulas (mulHigh64 its approximate
 * sum, not the true high product). Division by zero is left out: the ARM test
 * checks the trap separately.
 *
 * <p>Record layouts (words; a long is two words, low word first):
 * <pre>
 * idiv irem udiv32          a, b                  -> int
 * ladd lsub lmul ldiv lrem
 * land lor lxor mulHigh64
 * divideMantissa            a:2, b:2              -> long:2
 * ldivmod                   a:2, b:2, flag        -> long:2
 * lneg sqrtMantissa         a:2                   -> long:2
 * lshl lshr lushr           a:2, count            -> long:2
 * lcmp                      a:2, b:2              -> int
 * udiv64by32                a:2, divisor          -> quotient, remainder
 * umul32                    a, b                  -> long:2
 * bitLength                 a                     -> int
 * </pre>
 */
final class IntVectors {
    private static final int[] INT_EDGES = intEdges();
    private static final long[] LONG_EDGES = longEdges();
    private static final int[] SHIFT_COUNTS = shiftCounts();

    static void write(Path dir, long seed) throws IOException {
        intBinary(dir, seed, "idiv", (a, b) -> a / b);
        intBinary(dir, seed, "irem", (a, b) -> a % b);
        intBinary(dir, seed, "udiv32", Integer::divideUnsigned);

        longBinary(dir, seed, "ladd", false, (a, b) -> a + b);
        longBinary(dir, seed, "lsub", false, (a, b) -> a - b);
        longBinary(dir, seed, "lmul", false, (a, b) -> a * b);
        longBinary(dir, seed, "ldiv", true, (a, b) -> a / b);
        longBinary(dir, seed, "lrem", true, (a, b) -> a % b);
        longBinary(dir, seed, "land", false, (a, b) -> a & b);
        longBinary(dir, seed, "lor", false, (a, b) -> a | b);
        longBinary(dir, seed, "lxor", false, (a, b) -> a ^ b);
        longBinary(dir, seed, "mulHigh64", false, IntVectors::mulHigh64);
        ldivmod(dir, seed);
        longUnary(dir, seed, "lneg", a -> -a);

        longShift(dir, seed, "lshl", (a, n) -> a << n);
        longShift(dir, seed, "lshr", (a, n) -> a >> n);
        longShift(dir, seed, "lushr", (a, n) -> a >>> n);

        lcmp(dir, seed);
        udiv64by32(dir, seed);
        umul32(dir, seed);
        bitLength(dir, seed);
        divideMantissa(dir, seed);
        sqrtMantissa(dir, seed);
    }

    // ----- Expected results of the unsigned kernels, as defined for their callers

    private static final long WORD = 0xFFFFFFFFL;
    private static final BigInteger BIG_WORD = BigInteger.valueOf(WORD);

    /** ahi*bhi + hi(ahi*blo) + hi(alo*bhi): no low product, no low cross words. */
    static long mulHigh64(long a, long b) {
        long alo = a & WORD;
        long ahi = a >>> 32;
        long blo = b & WORD;
        long bhi = b >>> 32;
        return ahi * bhi + ((ahi * blo) >>> 32) + ((alo * bhi) >>> 32);
    }

    /** 58 quotient bits of a / b (the first weighing 2^0), shifted left by 5, sticky bit 0. */
    static long divideMantissa(long a, long b) {
        BigInteger[] qr = unsigned(a).shiftLeft(57).divideAndRemainder(unsigned(b));
        long q = qr[0].longValueExact();
        if (q >>> 58 != 0) {
            throw new IllegalArgumentException("divideMantissa operands out of range");
        }
        return q << 5 | (qr[1].signum() != 0 ? 1 : 0);
    }

    /** s = 2 * floor(sqrt(m * 2^53)): the 54 root bits, as the restoring loop keeps them. */
    static long sqrtMantissa(long m) {
        if (m >>> 55 != 0) {
            throw new IllegalArgumentException("sqrtMantissa operand out of range");
        }
        return BigInteger.valueOf(m).shiftLeft(53).sqrt().shiftLeft(1).longValueExact();
    }

    private static BigInteger unsigned(long v) {
        return BigInteger.valueOf(v >>> 32).shiftLeft(32).or(BigInteger.valueOf(v & WORD));
    }

    // ----- One writer per record layout

    private static void intBinary(Path dir, long seed, String name, IntBinaryOperator op)
            throws IOException {
        try (VectorWriter w = new VectorWriter(dir, name, 2, 1)) {
            for (int a : INT_EDGES) {
                for (int b : INT_EDGES) {
                    if (b != 0) {
                        w.i(a).i(b).i(op.applyAsInt(a, b)).end();
                    }
                }
            }
            SplittableRandom r = random(seed, name);
            for (int n = 0; n < Main.RANDOM_RECORDS; ) {
                int a = randomInt(r);
                int b = randomInt(r);
                if (b != 0) {
                    w.i(a).i(b).i(op.applyAsInt(a, b)).end();
                    n++;
                }
            }
        }
    }

    private static void longBinary(Path dir, long seed, String name, boolean division,
            LongBinaryOperator op) throws IOException {
        try (VectorWriter w = new VectorWriter(dir, name, 4, 2)) {
            for (long a : LONG_EDGES) {
                for (long b : LONG_EDGES) {
                    if (!division || b != 0) {
                        w.l(a).l(b).l(op.applyAsLong(a, b)).end();
                    }
                }
            }
            SplittableRandom r = random(seed, name);
            for (int n = 0; n < Main.RANDOM_RECORDS; ) {
                long a = randomLong(r);
                long b = randomLong(r);
                if (!division || b != 0) {
                    w.l(a).l(b).l(op.applyAsLong(a, b)).end();
                    n++;
                }
            }
        }
    }

    /** Unsigned division; every operand pair appears with flag 0 and with flag 1. */
    private static void ldivmod(Path dir, long seed) throws IOException {
        try (VectorWriter w = new VectorWriter(dir, "ldivmod", 5, 2)) {
            for (long a : LONG_EDGES) {
                for (long b : LONG_EDGES) {
                    if (b != 0) {
                        ldivmodRecords(w, a, b);
                    }
                }
            }
            SplittableRandom r = random(seed, "ldivmod");
            for (int n = 0; n < Main.RANDOM_RECORDS; ) {
                long a = randomLong(r);
                long b = randomLong(r);
                if (b != 0) {
                    ldivmodRecords(w, a, b);
                    n++;
                }
            }
        }
    }

    private static void ldivmodRecords(VectorWriter w, long a, long b) throws IOException {
        w.l(a).l(b).i(0).l(Long.divideUnsigned(a, b)).end();
        w.l(a).l(b).i(1).l(Long.remainderUnsigned(a, b)).end();
    }

    private static void longUnary(Path dir, long seed, String name, LongUnaryOperator op)
            throws IOException {
        try (VectorWriter w = new VectorWriter(dir, name, 2, 2)) {
            for (long a : LONG_EDGES) {
                w.l(a).l(op.applyAsLong(a)).end();
            }
            SplittableRandom r = random(seed, name);
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                long a = randomLong(r);
                w.l(a).l(op.applyAsLong(a)).end();
            }
        }
    }

    interface LongShift {
        long apply(long value, int count);
    }

    /** Java's own shift takes the count modulo 64, as the helpers must. */
    private static void longShift(Path dir, long seed, String name, LongShift op)
            throws IOException {
        try (VectorWriter w = new VectorWriter(dir, name, 3, 2)) {
            for (long a : LONG_EDGES) {
                for (int n : SHIFT_COUNTS) {
                    w.l(a).i(n).l(op.apply(a, n)).end();
                }
            }
            SplittableRandom r = random(seed, name);
            for (int k = 0; k < Main.RANDOM_RECORDS; k++) {
                long a = randomLong(r);
                int n = r.nextBoolean() ? r.nextInt(0, 130) : r.nextInt();
                w.l(a).i(n).l(op.apply(a, n)).end();
            }
        }
    }

    private static void lcmp(Path dir, long seed) throws IOException {
        try (VectorWriter w = new VectorWriter(dir, "lcmp", 4, 1)) {
            for (long a : LONG_EDGES) {
                for (long b : LONG_EDGES) {
                    w.l(a).l(b).i(Integer.signum(Long.compare(a, b))).end();
                }
            }
            SplittableRandom r = random(seed, "lcmp");
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                long a = randomLong(r);
                // Often equal high words, so that the unsigned low-word compare decides.
                long b = r.nextInt(4) == 0 ? (a & ~WORD) | (r.nextInt() & WORD) : randomLong(r);
                w.l(a).l(b).i(Integer.signum(Long.compare(a, b))).end();
            }
        }
    }

    /** 64 by 32 bits with the dividend's high word below the divisor. */
    private static void udiv64by32(Path dir, long seed) throws IOException {
        int[] lows = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        try (VectorWriter w = new VectorWriter(dir, "udiv64by32", 3, 2)) {
            for (int d : INT_EDGES) {
                long divisor = d & WORD;
                if (divisor == 0) {
                    continue;
                }
                long[] highs = {0, 1, divisor / 2, divisor - 2, divisor - 1};
                for (long hi : highs) {
                    if (hi < 0 || hi >= divisor) {
                        continue;
                    }
                    for (int lo : lows) {
                        udiv64by32Record(w, hi << 32 | (lo & WORD), d);
                    }
                }
            }
            SplittableRandom r = random(seed, "udiv64by32");
            for (int n = 0; n < Main.RANDOM_RECORDS; ) {
                int d = randomInt(r);
                long divisor = d & WORD;
                if (divisor == 0) {
                    continue;
                }
                long hi = r.nextBoolean() ? r.nextLong(divisor) : (randomInt(r) & WORD) % divisor;
                udiv64by32Record(w, hi << 32 | (randomInt(r) & WORD), d);
                n++;
            }
        }
    }

    private static void udiv64by32Record(VectorWriter w, long a, int d) throws IOException {
        long divisor = d & WORD;
        w.l(a).i(d)
                .i((int) Long.divideUnsigned(a, divisor))
                .i((int) Long.remainderUnsigned(a, divisor))
                .end();
    }

    private static void umul32(Path dir, long seed) throws IOException {
        try (VectorWriter w = new VectorWriter(dir, "umul32", 2, 2)) {
            for (int a : INT_EDGES) {
                for (int b : INT_EDGES) {
                    w.i(a).i(b).l((a & WORD) * (b & WORD)).end();
                }
            }
            SplittableRandom r = random(seed, "umul32");
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                int a = randomInt(r);
                int b = randomInt(r);
                w.i(a).i(b).l((a & WORD) * (b & WORD)).end();
            }
        }
    }

    private static void bitLength(Path dir, long seed) throws IOException {
        try (VectorWriter w = new VectorWriter(dir, "bitLength", 1, 1)) {
            for (int a : INT_EDGES) {
                w.i(a).i(32 - Integer.numberOfLeadingZeros(a)).end();
            }
            SplittableRandom r = random(seed, "bitLength");
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                int a = randomInt(r);
                w.i(a).i(32 - Integer.numberOfLeadingZeros(a)).end();
            }
        }
    }

    /**
     * Operands: b below 2^63 and a below 2b. Math.tan divides
     * fixed-point kernel values with the hidden bit at 62 or just below
     * (b at least 2^61, a at least 2^60); beyond those, every divisor length
     * and dividends down to 0 occur as well.
     */
    private static void divideMantissa(Path dir, long seed) throws IOException {
        long[] divisors = {1, 2, 3, 5, 1L << 31, (1L << 32) - 1, 1L << 32, 1L << 61, (1L << 61) + 1,
            (1L << 62) - 1, 1L << 62, (1L << 62) + 1, 0x5A827999FCEF3242L, 0x6487ED5110B4611AL,
            0x7FFFFFFFFFFFFFFEL, Long.MAX_VALUE};
        try (VectorWriter w = new VectorWriter(dir, "divideMantissa", 4, 2)) {
            for (long b : divisors) {
                long[] dividends = {0, 1, b / 2, b - 1, b, b + 1, 2 * b - 2, 2 * b - 1,
                    1L << 60, 1L << 61, 1L << 62, (1L << 62) + 1, Long.MAX_VALUE};
                for (long a : dividends) {
                    if (Long.compareUnsigned(a, 2 * b) < 0) {
                        w.l(a).l(b).l(divideMantissa(a, b)).end();
                    }
                }
            }
            SplittableRandom r = random(seed, "divideMantissa");
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                long a;
                long b;
                if (r.nextBoolean()) {
                    b = r.nextLong(1L << 61, Long.MAX_VALUE) + 1;
                    a = (1L << 60) + unsignedBelow(r, 2 * b - (1L << 60));
                } else {
                    b = Math.max(1, r.nextLong() >>> r.nextInt(1, 64));
                    a = unsignedBelow(r, r.nextInt(8) == 0 ? 2 * Math.min(b, 2) : 2 * b);
                }
                w.l(a).l(b).l(divideMantissa(a, b)).end();
            }
        }
    }

    /** Uniform in [0, bound) for a non-zero unsigned bound. */
    private static long unsignedBelow(SplittableRandom r, long bound) {
        if (bound > 0) {
            return r.nextLong(bound);
        }
        while (true) {
            long v = r.nextLong();
            if (Long.compareUnsigned(v, bound) < 0) {
                return v;
            }
        }
    }

    /**
     * Operands: below 2^55. Math.sqrt passes 2^53 <= m < 2^55;
     * a few small operands check the kernel beyond that. Values next to
     * perfect squares (m * 2^53 = k^2) test the truncation.
     */
    private static void sqrtMantissa(Path dir, long seed) throws IOException {
        Set<Long> edges = new LinkedHashSet<>();
        for (long m : new long[] {0, 1, 2, 3, 4, 1L << 52, 1L << 53, (1L << 53) + 1, (1L << 54) - 1,
                1L << 54, (1L << 54) + 1, (1L << 55) - 2, (1L << 55) - 1}) {
            edges.add(m);
        }
        // m = 2 k^2 makes m * 2^53 = (k * 2^27)^2; k^2 in [2^52, 2^54).
        for (long k = 1L << 26; k < 1L << 27; k += (1L << 26) / 64) {
            long m = 2 * k * k;
            for (long d = -1; d <= 1; d++) {
                if (m + d < 1L << 55) {
                    edges.add(m + d);
                }
            }
        }
        try (VectorWriter w = new VectorWriter(dir, "sqrtMantissa", 2, 2)) {
            for (long m : edges) {
                w.l(m).l(sqrtMantissa(m)).end();
            }
            SplittableRandom r = random(seed, "sqrtMantissa");
            for (int n = 0; n < Main.RANDOM_RECORDS; n++) {
                long m = r.nextInt(16) == 0 ? r.nextLong() >>> r.nextInt(9, 64)
                        : r.nextLong(1L << 53, 1L << 55);
                w.l(m).l(sqrtMantissa(m)).end();
            }
        }
    }

    // ----- Operands

    private static SplittableRandom random(long seed, String operation) {
        return new SplittableRandom(seed * 31 + operation.hashCode());
    }

    /** Uniform bits half of the time, else a random length 0-32 with a random sign. */
    static int randomInt(SplittableRandom r) {
        int bits = r.nextInt();
        if (r.nextBoolean()) {
            return bits;
        }
        int length = r.nextInt(33);
        int v = length == 0 ? 0 : bits >>> (32 - length);
        return r.nextBoolean() ? -v : v;
    }

    /** Uniform bits half of the time, else a random length 0-64 with a random sign. */
    static long randomLong(SplittableRandom r) {
        long bits = r.nextLong();
        if (r.nextBoolean()) {
            return bits;
        }
        int length = r.nextInt(65);
        long v = length == 0 ? 0 : bits >>> (64 - length);
        return r.nextBoolean() ? -v : v;
    }

    /** 0, small values, MIN/MAX, powers of two and their neighbours, patterns; both signs. */
    private static int[] intEdges() {
        Set<Integer> s = new LinkedHashSet<>();
        for (int v : new int[] {0, 1, 2, 3, 5, 7, 10, 0x55555555, 0x12345678,
                Integer.MAX_VALUE, Integer.MAX_VALUE - 1}) {
            s.add(v);
        }
        for (int k : new int[] {2, 3, 4, 7, 8, 15, 16, 23, 24, 30}) {
            s.add((1 << k) - 1);
            s.add(1 << k);
            s.add((1 << k) + 1);
        }
        for (int v : s.toArray(new Integer[0])) {
            s.add(-v);
        }
        s.add(Integer.MIN_VALUE);
        s.add(Integer.MIN_VALUE + 1);
        return s.stream().mapToInt(Integer::intValue).toArray();
    }

    /** As for ints, plus values around 2^31 and 2^32 where the word boundary lies. */
    private static long[] longEdges() {
        Set<Long> s = new LinkedHashSet<>();
        for (long v : new long[] {0, 1, 2, 3, 5, 7, 10, 0x7FFFFFFFL, 0x80000000L, 0xFFFFFFFFL,
                0x100000000L, 0x100000001L, 0x1FFFFFFFFL, 0xFFFFFFFF00000000L & Long.MAX_VALUE,
                0x5555555555555555L, 0x123456789ABCDEF0L, Integer.MAX_VALUE, Long.MAX_VALUE,
                Long.MAX_VALUE - 1}) {
            s.add(v);
        }
        for (int k : new int[] {2, 4, 8, 15, 16, 30, 31, 32, 33, 47, 48, 62}) {
            s.add((1L << k) - 1);
            s.add(1L << k);
            s.add((1L << k) + 1);
        }
        for (long v : s.toArray(new Long[0])) {
            s.add(-v);
        }
        s.add(Long.MIN_VALUE);
        s.add(Long.MIN_VALUE + 1);
        s.add((long) Integer.MIN_VALUE);
        s.add(0xFFFFFFFF00000000L);
        return s.stream().mapToLong(Long::longValue).toArray();
    }

    /** 0-64 and the counts beyond: 65, 127, 128, -1, MIN_VALUE, ... */
    private static int[] shiftCounts() {
        Set<Integer> s = new LinkedHashSet<>();
        for (int n = 0; n <= 65; n++) {
            s.add(n);
        }
        for (int n : new int[] {96, 127, 128, 129, 255, 256, 257, -1, -31, -32, -33, -63, -64,
                Integer.MIN_VALUE, Integer.MAX_VALUE}) {
            s.add(n);
        }
        return s.stream().mapToInt(Integer::intValue).toArray();
    }

    private IntVectors() {}
}
