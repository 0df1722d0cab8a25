package java.lang;

/**
 * Non-negative integers of fixed capacity for the exact number-text
 * conversions of FloatConversion. A number is an int[]: element 0 is the
 * number of digits in use (n), elements 1..n the digits in base 2^28, least
 * significant first. Every operation keeps the top digit non-zero (zero has
 * n = 0), so a longer number is always the larger. A number never grows past
 * the capacity it was created with; the callers size it for the largest
 * value they make.
 */
final class BigNumber {
    static final int BITS = 28;
    static final int MASK = 0x0FFFFFFF;
    private static final int BASE = 1 << BITS;

    private BigNumber() {
    }

    /**
     * The tables of powers of five, in a class of their own: BigNumber then
     * has no static initialiser, so that the conversions' many calls into it
     * need no initialisation test, and only the uses of a table make one.
     */
    private static final class Powers {
        /** 5^0 .. 5^13, the powers of five that fit a positive int. */
        static final int[] POW5 = {
            1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625,
            48828125, 244140625, 1220703125,
        };

        /**
         * 5^(13 j) for j up to 25 (5^325, beyond every power a double's text
         * needs), each made from the one before when first needed and then
         * shared; a number is complete before it is stored, so two threads that
         * make the same one both store a right one.
         */
        static final int[][] STEPS = new int[26][];
    }

    /** a = 5^e for e >= 0: a shared power from the table, then the rest. */
    static void setPow5(int[] a, int e) {
        int j = e / 13;
        if (j >= Powers.STEPS.length) {
            j = Powers.STEPS.length - 1;
        }
        copy(pow5Step(j), a);
        multiplyPow5(a, e - 13 * j);
    }

    private static int[] pow5Step(int j) {
        int[][] steps = Powers.STEPS;
        int[] step = steps[j];
        if (step == null) {
            int[] made = new int[2 + j * 2];
            if (j == 0) {
                set(made, 1);
            } else {
                copy(pow5Step(j - 1), made);
                multiplyAdd(made, 1220703125, 0);
            }
            steps[j] = made;
            step = made;
        }
        return step;
    }

    /** A number of the given capacity holding the non-negative value. */
    static int[] create(int capacity, long value) {
        int[] a = new int[capacity + 1];
        set(a, value);
        return a;
    }

    static void set(int[] a, long value) {
        int n = 0;
        while (value != 0) {
            a[++n] = (int) value & MASK;
            value >>>= BITS;
        }
        a[0] = n;
    }

    static void copy(int[] from, int[] to) {
        System.arraycopy(from, 0, to, 0, from[0] + 1);
    }

    static boolean isZero(int[] a) {
        return a[0] == 0;
    }

    /**
     * a = a x k + add, for 0 <= k, add < 2^31. A digit's product with k is
     * below 2^59, so product and carry fit a long. (The loop keeps to the
     * fewest locals, so that all of them get registers.)
     */
    static void multiplyAdd(int[] a, int k, int add) {
        int n = a[0];
        long carry = add;
        for (int i = 1; i <= n; i++) {
            carry += a[i] * (long) k;
            a[i] = (int) carry & MASK;
            carry >>>= BITS;
        }
        while (carry != 0) {
            a[++n] = (int) carry & MASK;
            carry >>>= BITS;
        }
        a[0] = n;
    }

    /**
     * a = a x k for 0 < k <= 15: the product of a digit and k plus the carry
     * stays below 2^32, so unsigned int arithmetic is enough.
     */
    static void multiplySmall(int[] a, int k) {
        int n = a[0];
        int carry = 0;
        for (int i = 1; i <= n; i++) {
            int t = a[i] * k + carry;
            a[i] = t & MASK;
            carry = t >>> BITS;
        }
        if (carry != 0) {
            a[++n] = carry;
        }
        a[0] = n;
    }

    /** a = a x 5^e for e >= 0. */
    static void multiplyPow5(int[] a, int e) {
        int left = e;
        while (left >= 13) {
            multiplyAdd(a, 1220703125, 0);
            left -= 13;
        }
        if (left > 0) {
            multiplyAdd(a, Powers.POW5[left], 0);
        }
    }

    /** destination = a x f for 0 <= f < 2^55; destination is not a. */
    static void multiply(int[] a, long f, int[] destination) {
        destination[0] = 0;
        addMultiple(destination, a, (int) f & MASK, 0);
        addMultiple(destination, a, (int) (f >>> BITS), 1);
    }

    /** destination = a x b; destination is neither a nor b. */
    static void multiply(int[] a, int[] b, int[] destination) {
        destination[0] = 0;
        int n = b[0];
        for (int i = 1; i <= n; i++) {
            addMultiple(destination, a, b[i], i - 1);
        }
    }

    /**
     * d = d + a x k x 2^(28 offset) for 0 <= k < 2^28; d is not a. The digits
     * of d up to the top of the product are made whole first, so that each
     * step adds a product below 2^56 and a digit without a test.
     */
    static void addMultiple(int[] d, int[] a, int k, int offset) {
        int na = a[0];
        int nd = d[0];
        int end = offset + na;
        for (int i = nd + 1; i <= end; i++) {
            d[i] = 0;
        }
        long carry = 0;
        for (int j = offset + 1; j <= end; j++) {
            carry += a[j - offset] * (long) k + d[j];
            d[j] = (int) carry & MASK;
            carry >>>= BITS;
        }
        int j = end + 1;
        for (; carry != 0; j++) {
            if (j <= nd) {
                carry += d[j];
            }
            d[j] = (int) carry & MASK;
            carry >>>= BITS;
        }
        int n = j - 1 > nd ? j - 1 : nd;
        while (n > 0 && d[n] == 0) {
            n--;
        }
        d[0] = n;
    }

    /** a = a x 2^s for s >= 0. */
    static void shiftLeft(int[] a, int s) {
        int n = a[0];
        if (n == 0 || s == 0) {
            return;
        }
        int words = s / BITS;
        int bits = s % BITS;
        if (bits == 0) {
            for (int i = n; i >= 1; i--) {
                a[i + words] = a[i];
            }
        } else {
            // Downwards, each digit read once: the one below is the next step's.
            int down = BITS - bits;
            int high = a[n];
            int top = high >>> down;
            for (int i = n; i > 1; i--) {
                int low = a[i - 1];
                a[i + words] = ((high << bits) | (low >>> down)) & MASK;
                high = low;
            }
            a[1 + words] = (high << bits) & MASK;
            if (top != 0) {
                n++;
                a[n + words] = top;
            }
        }
        for (int i = 1; i <= words; i++) {
            a[i] = 0;
        }
        a[0] = n + words;
    }

    /** Number of significant bits (0 for zero). */
    static int bitLength(int[] a) {
        int n = a[0];
        if (n == 0) {
            return 0;
        }
        return (n - 1) * BITS + bitLength(a[n]);
    }

    /** Number of significant bits of a non-negative long. */
    static int bitLength(long v) {
        int high = (int) (v >>> 32);
        return high != 0 ? 32 + bitLength(high) : bitLength((int) v);
    }

    /** Number of significant bits of an int read unsigned (the core's kernel, a count of leading zeros). */
    static int bitLength(int v) {
        return MathKernels.bitLength(v);
    }

    /** Negative, zero or positive as a < b, a = b, a > b. */
    static int compare(int[] a, int[] b) {
        int n = a[0];
        if (n != b[0]) {
            return n - b[0];
        }
        for (int i = n; i >= 1; i--) {
            if (a[i] != b[i]) {
                return a[i] - b[i];
            }
        }
        return 0;
    }

    /** destination = a + b; destination may be a or b. */
    static void add(int[] a, int[] b, int[] destination) {
        int na = a[0];
        int nb = b[0];
        int n = na > nb ? na : nb;
        int carry = 0;
        for (int i = 1; i <= n; i++) {
            int sum = (i <= na ? a[i] : 0) + (i <= nb ? b[i] : 0) + carry;
            carry = sum >> BITS;
            destination[i] = sum & MASK;
        }
        if (carry != 0) {
            destination[++n] = carry;
        }
        destination[0] = n;
    }

    /** a = a - q x b for 0 <= q < 2^31, where q x b <= a; products in a long as in multiplyAdd. */
    static void subtractMultiple(int[] a, int[] b, int q) {
        int na = a[0];
        int nb = b[0];
        long borrow = 0;
        for (int i = 1; i <= na; i++) {
            if (i <= nb) {
                borrow += b[i] * (long) q;
            } else if (borrow == 0) {
                break;
            }
            int d = a[i] - ((int) borrow & MASK);
            borrow >>>= BITS;
            if (d < 0) {
                d += BASE;
                borrow++;
            }
            a[i] = d;
        }
        while (na > 0 && a[na] == 0) {
            na--;
        }
        a[0] = na;
    }

    /** floor(a / 2^s) as a long; the caller knows it is below 2^63. */
    static long shiftedValue(int[] a, int s) {
        int n = a[0];
        int word = s / BITS;
        int bit = s % BITS;
        if (n <= word) {
            return 0;
        }
        long v = 0;
        for (int i = n; i > word + 1; i--) {
            v = (v << BITS) | a[i];
        }
        return (v << (BITS - bit)) | (a[word + 1] >>> bit);
    }

    /**
     * floor(r / s) for a quotient below 2^31, leaving the remainder in r. The
     * quotient is first estimated from the top 32 bits of s (never above the
     * true one, and at most a few below it), then corrected by subtraction.
     */
    static int divide(int[] r, int[] s) {
        int shift = bitLength(s) - 32;
        long q;
        if (shift <= 0) {
            q = shiftedValue(r, 0) / shiftedValue(s, 0);
        } else {
            q = shiftedValue(r, shift) / (shiftedValue(s, shift) + 1);
        }
        subtractMultiple(r, s, (int) q);
        while (compare(r, s) >= 0) {
            subtract(r, s);
            q++;
        }
        return (int) q;
    }

    /** a = a - b, where b <= a. */
    static void subtract(int[] a, int[] b) {
        int na = a[0];
        int nb = b[0];
        int borrow = 0;
        int i = 1;
        for (; i <= nb; i++) {
            int d = a[i] - b[i] - borrow;
            borrow = d >>> 31;
            a[i] = d & MASK;
        }
        for (; borrow != 0 && i <= na; i++) {
            int d = a[i] - 1;
            borrow = d >>> 31;
            a[i] = d & MASK;
        }
        while (na > 0 && a[na] == 0) {
            na--;
        }
        a[0] = na;
    }
}
