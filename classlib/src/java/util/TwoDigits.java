package java.util;

/** Two-digit decimal text for the dates and zone IDs. */
final class TwoDigits {
    private TwoDigits() {
    }

    /** Appends value (0..99) with a leading zero below 10. */
    static StringBuffer append(StringBuffer text, int value) {
        return text.append((char) ('0' + value / 10)).append((char) ('0' + value % 10));
    }
}
