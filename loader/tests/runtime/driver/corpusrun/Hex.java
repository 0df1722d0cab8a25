package corpusrun;

/** Fixed-width hexadecimal, as the vectors file writes words. */
final class Hex {
    static String of(int v) {
        String digits = Integer.toHexString(v);
        return "0x" + "00000000".substring(digits.length()) + digits;
    }

    static String of(long v) {
        String high = of((int) (v >>> 32));
        String low = of((int) v);
        return high + low.substring(2);
    }

    private Hex() {
    }
}
