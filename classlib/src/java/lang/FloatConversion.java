package java.lang;

/**
 * Exact conversions between doubles or floats and decimal text, on the
 * integers of BigNumber.
 *
 * To text: the shortest decimal (at least two digits) that reads back as the
 * value, and of those the nearest to it, ties to an even last digit. The
 * value v = m x 2^e2 and half its unit in the last place become fractions
 * R/S and M/S scaled by 10^k so that R/S lies in [0.1, 1); one division then
 * gives Q = floor(v / 10^(k-17)) with remainder rem/S, and every shorter
 * prefix of Q is tested against the half unit M/S in the same units. That
 * gives the same digits as producing them one at a time and stopping as soon
 * as the prefix, or the prefix rounded up, lies within half a unit of v, at
 * the cost of a few operations on the numbers instead of some per digit.
 *
 * From text: the digits N and the power of ten Dn become N/Dn x 2^b with
 * N/Dn in [0.5, 1) (b kept within -1021..1025), the mantissa bits are the
 * quotient of N x 2^P by Dn and the remainder rounds it, half to even.
 */
final class FloatConversion {
    /** Digits of the numbers of toString: enough for 2^1127 x 10^17 and their sums. */
    private static final int TEXT_CAPACITY = 48;
    /** Powers of ten up to 10^17. */
    private static final long[] POW10 = new long[18];
    /** Powers of ten up to 10^9. */
    private static final int[] INT_POW10 = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
    };
    /** Units of the first significant digit of Q. */
    private static final int DIGITS = 17;

    static {
        long p = 1;
        for (int i = 0; i < POW10.length; i++) {
            POW10[i] = p;
            p *= 10;
        }
    }

    private FloatConversion() {
    }

    // The bits of doubles and floats, unchanged: the registers that carry
    // the value carry its bits.
    static native long doubleBits(double value);

    static native double bitsToDouble(long bits);

    static native int floatBits(float value);

    static native float bitsToFloat(int bits);

    static String toString(double value) {
        long bits = doubleBits(value);
        int biased = (int) (bits >>> 52) & 0x7FF;
        long fraction = bits & 0x000FFFFFFFFFFFFFL;
        boolean negative = bits < 0;
        if (biased == 0x7FF) {
            return special(fraction == 0, negative);
        }
        if (biased == 0) {
            return toString(fraction, -1074, negative, false);
        }
        return toString(fraction | (1L << 52), biased - 1075, negative, fraction == 0 && biased > 1);
    }

    static String toString(float value) {
        int bits = floatBits(value);
        int biased = (bits >>> 23) & 0xFF;
        int fraction = bits & 0x007FFFFF;
        boolean negative = bits < 0;
        if (biased == 0xFF) {
            return special(fraction == 0, negative);
        }
        if (biased == 0) {
            return toString(fraction, -149, negative, false);
        }
        return toString(fraction | (1 << 23), biased - 150, negative, fraction == 0 && biased > 1);
    }

    private static String special(boolean infinite, boolean negative) {
        if (!infinite) {
            return "NaN";
        }
        return negative ? "-Infinity" : "Infinity";
    }

    /**
     * The text of m x 2^e2. closerBelow: the next value below lies half as far
     * as the next one above (a power of two above the lowest binade), so the
     * lower half unit is M/2.
     */
    private static String toString(long m, int e2, boolean negative, boolean closerBelow) {
        if (m == 0) {
            return negative ? "-0.0" : "0.0";
        }
        // floor(log2 v) x log10(2) rounded down is floor(log10 v) or one less.
        int log2 = e2 + BigNumber.bitLength(m) - 1;
        int k = (int) ((log2 * 661971961083L) >> 41) + 1;
        // R = 2m x M and S = 2 x 2^-e2 x 10^k, with M = 2^e2 x 10^-k (the
        // half unit); each of 2^e2 and 10^k goes to whichever side makes it
        // a whole number, and the powers of two both sides share are left out.
        int twoM = (e2 > 0 ? e2 : 0) + (k < 0 ? -k : 0);
        int twoS = 1 + (e2 < 0 ? -e2 : 0) + (k > 0 ? k : 0);
        int common = twoM < twoS ? twoM : twoS;
        int[] upper = BigNumber.create(TEXT_CAPACITY, 1);
        int[] s = BigNumber.create(TEXT_CAPACITY, 1);
        if (k < 0) {
            BigNumber.setPow5(upper, -k);
        } else {
            BigNumber.setPow5(s, k);
        }
        BigNumber.shiftLeft(upper, twoM - common);
        BigNumber.shiftLeft(s, twoS - common);
        int[] r = BigNumber.create(TEXT_CAPACITY, 0);
        BigNumber.multiply(upper, m << 1, r);
        if (BigNumber.compare(r, s) >= 0) {
            BigNumber.multiplySmall(s, 10);
            k++;
        }
        // Q + rem/S = v / 10^(k - 17); rem is left in r.
        long q = scaledQuotient(r, s, DIGITS);
        // Half units above and below in the same units. v is 2m half units,
        // so their whole parts are Q / 2m (and Q / 4m for the lower one when
        // it is half as large); their remainders, needed only when a whole
        // part ties, are made then (upper and lower become them).
        long upperWhole = q / (m << 1);
        long lowerWhole = closerBelow ? upperWhole >> 1 : upperWhole;
        int[] lower = upper;
        if (closerBelow) {
            lower = BigNumber.create(TEXT_CAPACITY, 0);
            BigNumber.copy(upper, lower);
            BigNumber.multiplySmall(lower, 5);
        }
        boolean upperReady = false;
        boolean lowerReady = false;
        int odd = (int) m & 1;
        int[] scratch = BigNumber.create(TEXT_CAPACITY, 0);

        // The digits of Q, most significant first, from two int halves.
        int[] digits = new int[DIGITS];
        digitsOf(q, digits);
        int n = skipDigits(digits, upperWhole, lowerWhole);
        long d = prefix(digits, n);
        long below = q - d * POW10[DIGITS - n];
        long unit;
        int low;
        int high;
        do {
            unit = POW10[DIGITS - 1 - n];
            int digit = digits[n++];
            d = (d << 3) + (d << 1) + digit;
            below -= digit * unit;
            if (below == lowerWhole && !lowerReady) {
                scaledQuotient(lower, s, closerBelow ? DIGITS - 1 : DIGITS);
                lowerReady = true;
                upperReady = !closerBelow;
            }
            long t = unit - below;
            if (t - (BigNumber.isZero(r) ? 0 : 1) == upperWhole && !upperReady) {
                scaledQuotient(upper, s, DIGITS);
                upperReady = true;
                lowerReady |= !closerBelow;
            }
            // low > 0: D alone lies too far below v; high > 0: so does D + 1 above.
            low = compareParts(below, r, lowerWhole, lower);
            if (!closerBelow) {
                low += odd;
            }
            high = compareAbove(t, r, s, upperWhole, upper, scratch) + odd;
        } while (d < 10 || (low > 0 && high > 0));
        if (low > 0) {
            d++;
        } else if (high <= 0 && compareHalf(below, unit, r, s, scratch) + ((int) d & 1) > 0) {
            d++;
        }
        return layout(d, k - n, negative);
    }

    /**
     * How many of the first digits of Q the loop of toString may take
     * without a test, found in ints (a long takes two registers): those
     * after which the rest of Q, below, still lies above the lower half unit
     * and unit - below above the upper one plus one, so that both D and D + 1
     * are too far from v and no remainder ties. Only when the half units are
     * small, as for every normal double (Q / 2m < 12); none otherwise.
     */
    private static int skipDigits(int[] digits, long upperWhole, long lowerWhole) {
        if (upperWhole >= 100000000L) {
            return 0;
        }
        int upper = (int) upperWhole;
        int lower = (int) lowerWhole;
        // The top 8 digits of Q and the last 9 as ints.
        int top = (int) prefix(digits, 8);
        int rest = 0;
        for (int i = 8; i < DIGITS; i++) {
            rest = rest * 10 + digits[i];
        }
        int skipped = 0;
        int below = 0;
        while (skipped < DIGITS - 1) {
            int taken = skipped + 1;
            if (taken < 8) {
                // below = top' x 10^9 + rest with top' the untaken top digits;
                // top' >= 1 puts below above 10^9, and top' <= 10^(8 - taken) - 2
                // leaves unit - below above 10^9 too.
                int unitTop = INT_POW10[8 - taken];
                top -= digits[taken - 1] * unitTop;
                if (top == 0 || unitTop - top < 2) {
                    break;
                }
            } else {
                int unit = INT_POW10[DIGITS - taken];
                below = taken == 8 ? rest : below - digits[taken - 1] * unit;
                if (below <= lower || unit - below - 1 <= upper) {
                    break;
                }
            }
            skipped = taken;
        }
        return skipped;
    }

    /** The number made of the first count digits. */
    private static long prefix(int[] digits, int count) {
        int high = 0;
        int i = 0;
        for (; i < count && i < 8; i++) {
            high = high * 10 + digits[i];
        }
        if (count <= 8) {
            return high;
        }
        int low = 0;
        for (; i < count; i++) {
            low = low * 10 + digits[i];
        }
        return high * (long) INT_POW10[count - 8] + low;
    }

    /**
     * floor(r x 10^digits / s) for r < s and 9 < digits <= 18, leaving the
     * remainder in r: two divisions whose quotients fit an int.
     */
    private static long scaledQuotient(int[] r, int[] s, int digits) {
        BigNumber.multiplyAdd(r, 1000000000, 0);
        long q = BigNumber.divide(r, s) * POW10[digits - 9];
        BigNumber.multiplyAdd(r, (int) POW10[digits - 9], 0);
        return q + BigNumber.divide(r, s);
    }

    /** The 17 decimal digits of 10^16 <= q < 10^17 (or fewer, with leading zeros), most significant first. */
    private static void digitsOf(long q, int[] digits) {
        int high = (int) (q / 1000000000L);
        int low = (int) (q - high * 1000000000L);
        // Int divisions are helper calls too: two per group of three digits.
        int top = high / 1000000;
        int rest = high - top * 1000000;
        int tens = (top * 205) >>> 11;
        digits[0] = tens;
        digits[1] = top - tens * 10;
        int middle = rest / 1000;
        threeDigits(middle, digits, 2);
        threeDigits(rest - middle * 1000, digits, 5);
        top = low / 1000000;
        rest = low - top * 1000000;
        middle = rest / 1000;
        threeDigits(top, digits, 8);
        threeDigits(middle, digits, 11);
        threeDigits(rest - middle * 1000, digits, 14);
    }

    /** The three digits of 0 <= v < 1000 at digits[at..at + 2], by multiplications that divide exactly in this range. */
    private static void threeDigits(int v, int[] digits, int at) {
        int hundreds = (v * 41) >>> 12;
        int rest = v - hundreds * 100;
        int tens = (rest * 205) >>> 11;
        digits[at] = hundreds;
        digits[at + 1] = tens;
        digits[at + 2] = rest - tens * 10;
    }

    /** (whole + rem/S) against (otherWhole + otherRem/S), both remainders below S. */
    private static int compareParts(long whole, int[] rem, long otherWhole, int[] otherRem) {
        if (whole != otherWhole) {
            return whole > otherWhole ? 1 : -1;
        }
        return BigNumber.compare(rem, otherRem);
    }

    /** (t - rem/S) against (whole + frac/S), t >= 1. */
    private static int compareAbove(long t, int[] rem, int[] s, long whole, int[] frac, int[] scratch) {
        if (BigNumber.isZero(rem)) {
            return compareParts(t, rem, whole, frac);
        }
        // (t - 1) + (S - rem)/S; (S - rem) against frac is S against rem + frac.
        if (t - 1 != whole) {
            return t - 1 > whole ? 1 : -1;
        }
        BigNumber.add(rem, frac, scratch);
        return BigNumber.compare(s, scratch);
    }

    /** 2 x (below + rem/S) against unit: is v above the middle of D and D + 1? */
    private static int compareHalf(long below, long unit, int[] rem, int[] s, int[] scratch) {
        long c = 2 * below - unit;
        if (c >= 1) {
            return 1;
        }
        if (c <= -2) {
            return -1;
        }
        if (c == 0) {
            return BigNumber.isZero(rem) ? 0 : 1;
        }
        BigNumber.add(rem, rem, scratch);
        return BigNumber.compare(scratch, s);
    }

    /**
     * The digits of d x 10^x: without exponent when the point falls after
     * -2..7 digits, else one digit before the point and "E" with the exponent;
     * at least one digit after the point and no other trailing zeros.
     */
    private static String layout(long d, int x, boolean negative) {
        // d has 17 digits at most, or is 10^17 after a carry.
        char[] digits = new char[DIGITS + 1];
        int count = 0;
        if (d == POW10[DIGITS]) {
            digits[count++] = '1';
            d = 0;
        }
        int[] all = new int[DIGITS];
        digitsOf(d, all);
        int first = 0;
        while (count == 0 && first < DIGITS - 1 && all[first] == 0) {
            first++;
        }
        for (int i = first; i < DIGITS; i++) {
            digits[count++] = (char) ('0' + all[i]);
        }
        int p = x + count;
        while (count > 1 && digits[count - 1] == '0') {
            count--;
        }
        char[] out = new char[32];
        int pos = 0;
        if (negative) {
            out[pos++] = '-';
        }
        boolean plain = p >= -2 && p <= 7;
        int whole = plain ? p : 1;
        int next = 0;
        if (whole <= 0) {
            out[pos++] = '0';
        }
        for (; next < whole; next++) {
            out[pos++] = next < count ? digits[next] : '0';
        }
        out[pos++] = '.';
        for (int i = whole; i < 0; i++) {
            out[pos++] = '0';
        }
        if (next >= count) {
            out[pos++] = '0';
        }
        for (; next < count; next++) {
            out[pos++] = digits[next];
        }
        if (!plain) {
            out[pos++] = 'E';
            String e = Integer.toString(p - 1);
            for (int i = 0; i < e.length(); i++) {
                out[pos++] = e.charAt(i);
            }
        }
        return new String(0, pos, out);
    }

    /**
     * The double of text, or of text rounded to float precision (asFloat),
     * which then converts to float exactly. Accepts optional blanks around,
     * an optional '-', decimal digits with at most one point (at least one
     * digit), an optional exponent with at least one digit and one optional
     * suffix d, D, f or F.
     */
    static double parse(String text, boolean asFloat) {
        String s = text.trim();
        int length = s.length();
        int i = 0;
        boolean negative = false;
        if (i < length && s.charAt(i) == '-') {
            negative = true;
            i++;
        }
        int capacity = length / 8 + 48;
        int[] n = BigNumber.create(capacity, 0);
        int digits = 0;
        int significant = -1;
        int fraction = 0;
        boolean point = false;
        int chunk = 0;
        int chunkDigits = 0;
        for (; i < length; i++) {
            char c = s.charAt(i);
            if (c >= '0' && c <= '9') {
                digits++;
                if (point) {
                    fraction++;
                }
                if (significant >= 0) {
                    significant++;
                } else if (c != '0') {
                    significant = 1;
                }
                chunk = chunk * 10 + (c - '0');
                if (++chunkDigits == 9) {
                    BigNumber.multiplyAdd(n, 1000000000, chunk);
                    chunk = 0;
                    chunkDigits = 0;
                }
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        BigNumber.multiplyAdd(n, (int) POW10[chunkDigits], chunk);
        long exponent = 0;
        if (i < length && (s.charAt(i) == 'e' || s.charAt(i) == 'E')) {
            i++;
            boolean negativeExponent = false;
            if (i < length && (s.charAt(i) == '+' || s.charAt(i) == '-')) {
                negativeExponent = s.charAt(i) == '-';
                i++;
            }
            int start = i;
            int value = 0;
            for (; i < length && s.charAt(i) >= '0' && s.charAt(i) <= '9'; i++) {
                // Beyond this the value is far outside every bound; more digits change nothing.
                if (value < 214748364) {
                    value = value * 10 + (s.charAt(i) - '0');
                }
            }
            if (i == start) {
                throw new NumberFormatException();
            }
            exponent = negativeExponent ? -value : value;
        }
        if (i < length) {
            char c = s.charAt(i);
            if (c == 'd' || c == 'D' || c == 'f' || c == 'F') {
                i++;
            }
        }
        if (i < length || digits == 0) {
            throw new NumberFormatException();
        }
        // In longs: an exponent near the int range's ends cannot wrap.
        long e = exponent - fraction;
        if (significant < 0 || e + significant < -324) {
            return negative ? -0.0 : 0.0;
        }
        if (e + significant > 309) {
            return negative ? Double.NEGATIVE_INFINITY : Double.POSITIVE_INFINITY;
        }
        return scale(n, (int) e, capacity, negative, asFloat);
    }

    /** The double nearest n x 10^e (to float precision with asFloat). */
    private static double scale(int[] n, int e, int capacity, boolean negative, boolean asFloat) {
        int[] dn = BigNumber.create(capacity, 1);
        if (e > 0) {
            // N x 5^e from the shared power of five in a few passes over it,
            // not e / 13 passes over a growing N; dn is 1 again after.
            BigNumber.setPow5(dn, e);
            int[] product = BigNumber.create(capacity, 0);
            BigNumber.multiply(dn, n, product);
            BigNumber.shiftLeft(product, e);
            n = product;
            BigNumber.set(dn, 1);
        } else if (e < 0) {
            BigNumber.setPow5(dn, -e);
            BigNumber.shiftLeft(dn, -e);
        }
        // One shift brings N/Dn within a factor of two of [0.5, 1); the loops finish.
        int b = BigNumber.bitLength(n) - BigNumber.bitLength(dn);
        b = b < -1021 ? -1021 : b > 1025 ? 1025 : b;
        if (b < 0) {
            BigNumber.shiftLeft(n, -b);
        } else {
            BigNumber.shiftLeft(dn, b);
        }
        while (b > -1021 && BigNumber.compare(n, dn) < 0) {
            BigNumber.shiftLeft(n, 1);
            b--;
        }
        while (b < 1025 && BigNumber.compare(n, dn) >= 0) {
            BigNumber.shiftLeft(dn, 1);
            b++;
        }
        if (b >= 1025) {
            // At least 2^1024, whatever N/Dn is.
            return negative ? Double.NEGATIVE_INFINITY : Double.POSITIVE_INFINITY;
        }
        int precision = 53;
        if (asFloat) {
            precision = b < -125 ? b + 149 : 24;
            if (precision < 0) {
                return negative ? -0.0 : 0.0;
            }
        }
        long acc = 0;
        for (int left = precision; left > 0; left -= 30) {
            int t = left < 30 ? left : 30;
            BigNumber.shiftLeft(n, t);
            acc = (acc << t) + BigNumber.divide(n, dn);
        }
        BigNumber.shiftLeft(n, 1);
        if (BigNumber.compare(n, dn) + ((int) acc & 1) > 0) {
            acc++;
        }
        acc <<= 53 - precision;
        if (acc == 1L << 53) {
            acc = 1L << 52;
            b++;
        }
        if (b >= 1025) {
            return negative ? Double.NEGATIVE_INFINITY : Double.POSITIVE_INFINITY;
        }
        long bits = acc + ((long) (b + 1021) << 52);
        return bitsToDouble(negative ? bits | 0x8000000000000000L : bits);
    }
}
