package corpusrun;

/**
 * The IEEE 754 bits of floats and doubles, without a Float or Double class:
 * the value is scaled into [1, 2) by powers of two, which is exact, and the
 * fraction read off as an integer. Used to name values in failure reports.
 */
final class Bits {
    static boolean isNegative(float f) {
        return f < 0 || (f == 0 && 1 / f < 0);
    }

    static boolean isNegative(double d) {
        return d < 0 || (d == 0 && 1 / d < 0);
    }

    /** Same value bit for bit, any NaN standing for any other. */
    static boolean same(float got, float want) {
        if (want != want) {
            return got != got;
        }
        return got == want && isNegative(got) == isNegative(want);
    }

    static boolean same(double got, double want) {
        if (want != want) {
            return got != got;
        }
        return got == want && isNegative(got) == isNegative(want);
    }

    static int of(float f) {
        if (f != f) {
            return 0x7FC00000;
        }
        int sign = isNegative(f) ? 0x80000000 : 0;
        float a = sign != 0 ? -f : f;
        if (a == 0) {
            return sign;
        }
        if (a == 1 / 0.0f) {
            return sign | 0x7F800000;
        }
        int exponent = 127;
        while (a >= 2) {
            a /= 2;
            exponent++;
        }
        while (a < 1 && exponent > 1) {
            a *= 2;
            exponent--;
        }
        if (a < 1) {
            // Subnormal: a is the fraction over 2^-126.
            return sign | (int) (a * (1 << 23));
        }
        return sign | exponent << 23 | (int) ((a - 1) * (1 << 23));
    }

    static long of(double d) {
        if (d != d) {
            return 0x7FF8000000000000L;
        }
        long sign = isNegative(d) ? 0x8000000000000000L : 0;
        double a = sign != 0 ? -d : d;
        if (a == 0) {
            return sign;
        }
        if (a == 1 / 0.0) {
            return sign | 0x7FF0000000000000L;
        }
        long exponent = 1023;
        while (a >= 2) {
            a /= 2;
            exponent++;
        }
        while (a < 1 && exponent > 1) {
            a *= 2;
            exponent--;
        }
        double unit = 1L << 52;
        if (a < 1) {
            return sign | (long) (a * unit);
        }
        return sign | exponent << 52 | (long) ((a - 1) * unit);
    }

    private Bits() {
    }
}
