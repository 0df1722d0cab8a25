package java.lang;

/**
 * A char as an object, and the character tests of the library. Case and
 * digit rules cover ISO-8859-1 only: every character above U+00FF has no
 * case and is no digit.
 */
public final class Character {
    public static final int MIN_RADIX = 2;
    public static final int MAX_RADIX = 36;
    public static final char MIN_VALUE = '\u0000';
    public static final char MAX_VALUE = '\uffff';

    private final char value;

    public Character(char value) {
        this.value = value;
    }

    public char charValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return obj instanceof Character && ((Character) obj).value == value;
    }

    public String toString() {
        return String.valueOf(value);
    }

    /** 'a'..'z' and U+00DF..U+00FF except U+00F7. */
    public static boolean isLowerCase(char ch) {
        return ch >= 'a' && ch <= 'z' || ch >= '\u00df' && ch <= '\u00ff' && ch != '\u00f7';
    }

    /** 'A'..'Z' and U+00C0..U+00DE except U+00D7. */
    public static boolean isUpperCase(char ch) {
        return ch >= 'A' && ch <= 'Z' || ch >= '\u00c0' && ch <= '\u00de' && ch != '\u00d7';
    }

    /** '0'..'9' only. */
    public static boolean isDigit(char ch) {
        return ch >= '0' && ch <= '9';
    }

    /** isUpperCase characters move up by 0x20; everything else maps to itself. */
    public static char toLowerCase(char ch) {
        return isUpperCase(ch) ? (char) (ch + 0x20) : ch;
    }

    /**
     * 'a'..'z' and U+00E0..U+00FE except U+00F7 move down by 0x20; U+00DF and
     * U+00FF have no upper case here and map to themselves, like every other
     * character.
     */
    public static char toUpperCase(char ch) {
        if (ch >= 'a' && ch <= 'z' || ch >= '\u00e0' && ch <= '\u00fe' && ch != '\u00f7') {
            return (char) (ch - 0x20);
        }
        return ch;
    }

    /**
     * The value of ch as a digit of radix: '0'..'9' are 0..9, letters of
     * either case 10..35; -1 for a radix outside 2..36, a character below
     * '0', or a value not below the radix.
     */
    public static int digit(char ch, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX || ch < '0') {
            return -1;
        }
        int d;
        if (ch <= '9') {
            d = ch - '0';
        } else {
            d = (ch & ~0x20) - 0x37;
            if (d < 10) {
                return -1;
            }
        }
        return d < radix ? d : -1;
    }
}
