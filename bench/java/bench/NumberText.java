package bench;

/**
 * Number-text conversion, the same values as the C kernels: dtoa writes
 * 20 000 doubles drawn from random bit patterns (NaN and the infinities
 * skipped) as text, strtod reads 20 000 texts of 17 random significant
 * digits and a random exponent from -320 to 308. Both sides draw from the
 * same xorshift generator; dtoa's checksum covers the values written (the
 * texts differ: Double.toString writes the shortest, C "%.17g"), strtod's
 * the bits read.
 */
final class NumberText {
    static final int COUNT = 20000;
    private static long state;

    private static long next() {
        state ^= state << 13;
        state ^= state >>> 7;
        state ^= state << 17;
        return state;
    }

    static int dtoa() {
        state = 0x2545F4914F6CDD1DL;
        int checksum = 0;
        int length = 0;
        for (int i = 0; i < COUNT; i++) {
            long bits = next();
            if ((bits & 0x7FF0000000000000L) == 0x7FF0000000000000L) {
                continue;
            }
            length += Double.toString(Double.longBitsToDouble(bits)).length();
            checksum = checksum * 31 + (int) bits;
        }
        return checksum + (length > 0 ? 0 : 1);
    }

    static int strtod() {
        state = 0x2545F4914F6CDD1DL;
        char[] text = new char[24];
        long checksum = 0;
        for (int i = 0; i < COUNT; i++) {
            long r = next();
            int pos = 0;
            text[pos++] = (char) ('1' + (int) ((r >>> 60) % 9));
            text[pos++] = '.';
            long digits = (r & 0x0FFFFFFFFFFFFFFFL) % 10000000000000000L;
            for (long unit = 1000000000000000L; unit > 0; unit /= 10) {
                text[pos++] = (char) ('0' + (int) (digits / unit % 10));
            }
            text[pos++] = 'e';
            int exponent = (int) ((next() >>> 33) % 629) - 320;
            if (exponent < 0) {
                text[pos++] = '-';
                exponent = -exponent;
            }
            if (exponent >= 100) {
                text[pos++] = (char) ('0' + exponent / 100);
            }
            if (exponent >= 10) {
                text[pos++] = (char) ('0' + exponent / 10 % 10);
            }
            text[pos++] = (char) ('0' + exponent % 10);
            long bits = Double.doubleToLongBits(Double.parseDouble(new String(text, 0, pos)));
            checksum = checksum * 31 + bits;
        }
        return (int) checksum ^ (int) (checksum >>> 32);
    }
}
