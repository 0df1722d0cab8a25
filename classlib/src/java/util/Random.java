package java.util;

/**
 * The 48-bit linear congruential generator of java.util.Random: the same
 * seed gives the same numbers as on any other Java platform.
 */
public class Random {
    private static final long MULTIPLIER = 0x5DEECE66DL;
    private static final long ADDEND = 0xBL;
    private static final long MASK = (1L << 48) - 1;

    private long seed;

    /** Seeded with the current time; generators made in the same millisecond agree. */
    public Random() {
        this(System.currentTimeMillis());
    }

    public Random(long seed) {
        this.seed = scramble(seed);
    }

    private static long scramble(long seed) {
        return (seed ^ MULTIPLIER) & MASK;
    }

    public synchronized void setSeed(long seed) {
        this.seed = scramble(seed);
    }

    /** The next bits (1..32) of the sequence, in the low bits of the result. */
    protected synchronized int next(int bits) {
        seed = (seed * MULTIPLIER + ADDEND) & MASK;
        return (int) (seed >>> (48 - bits));
    }

    public int nextInt() {
        return next(32);
    }

    /** Uniform in 0..n-1; IllegalArgumentException for n of 0 or less. */
    public int nextInt(int n) {
        if (n <= 0) {
            throw new IllegalArgumentException();
        }
        if ((n & -n) == n) {
            return (int) ((n * (long) next(31)) >> 31);
        }
        int bits;
        int val;
        do {
            bits = next(31);
            val = bits % n;
        } while (bits - val + (n - 1) < 0);
        return val;
    }

    public long nextLong() {
        return ((long) next(32) << 32) + next(32);
    }

    /** Uniform in [0, 1) on a grid of 2^-24. */
    public float nextFloat() {
        return next(24) / ((float) (1 << 24));
    }

    /** Uniform in [0, 1) on a grid of 2^-53. */
    public double nextDouble() {
        return (((long) next(26) << 27) + next(27)) / (double) (1L << 53);
    }
}
