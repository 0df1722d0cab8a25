package java.lang;

import com.torv.test.Checks;

/** Case and digit rules of Character over the ISO-8859-1 boundaries. Runs inside the runtime. */
public final class CharacterTests {
    // character, isLowerCase, isUpperCase, toLowerCase, toUpperCase
    private static final char[] CHARS = {
        'a', 'z', 'A', 'Z', '@', '[', '`', '{', '0',
        '\u00c0', '\u00d7', '\u00de', '\u00df', '\u00e0', '\u00f7', '\u00fe', '\u00ff', '\u0100', '\u03b1',
    };
    private static final boolean[] LOWER = {
        true, true, false, false, false, false, false, false, false,
        false, false, false, true, true, false, true, true, false, false,
    };
    private static final boolean[] UPPER = {
        false, false, true, true, false, false, false, false, false,
        true, false, true, false, false, false, false, false, false, false,
    };
    private static final char[] TO_LOWER = {
        'a', 'z', 'a', 'z', '@', '[', '`', '{', '0',
        '\u00e0', '\u00d7', '\u00fe', '\u00df', '\u00e0', '\u00f7', '\u00fe', '\u00ff', '\u0100', '\u03b1',
    };
    private static final char[] TO_UPPER = {
        'A', 'Z', 'A', 'Z', '@', '[', '`', '{', '0',
        '\u00c0', '\u00d7', '\u00de', '\u00df', '\u00c0', '\u00f7', '\u00de', '\u00ff', '\u0100', '\u03b1',
    };

    // character, radix, digit
    private static final char[] DIGIT_CHARS = {'0', '9', '9', 'a', 'A', 'z', 'Z', 'z', '/', ':', '@', '[', '{', '\u00c1', '5', '5'};
    private static final int[] DIGIT_RADIX = {10, 10, 9, 16, 16, 36, 36, 35, 36, 36, 36, 36, 36, 36, 1, 37};
    private static final int[] DIGIT_VALUE = {0, 9, -1, 10, 10, 35, 35, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    public static int run() {
        Checks c = new Checks("characters");
        for (int i = 0; i < CHARS.length; i++) {
            char ch = CHARS[i];
            String name = "U+" + Integer.toHexString(ch);
            c.check(Character.isLowerCase(ch) == LOWER[i], "isLowerCase " + name);
            c.check(Character.isUpperCase(ch) == UPPER[i], "isUpperCase " + name);
            c.equal(TO_LOWER[i], Character.toLowerCase(ch), "toLowerCase " + name);
            c.equal(TO_UPPER[i], Character.toUpperCase(ch), "toUpperCase " + name);
        }
        for (int i = 0; i < DIGIT_CHARS.length; i++) {
            c.equal(DIGIT_VALUE[i], Character.digit(DIGIT_CHARS[i], DIGIT_RADIX[i]),
                    "digit('" + DIGIT_CHARS[i] + "', " + DIGIT_RADIX[i] + ")");
        }
        c.check(Character.isDigit('7') && !Character.isDigit('\u0660'), "isDigit covers ASCII digits only");
        Character x = new Character('x');
        c.check(x.equals(new Character('x')) && !x.equals(new Character('y')) && !x.equals("x"), "equals");
        c.equal('x', x.hashCode(), "hashCode is the char");
        c.equal("x", x.toString(), "toString");
        return c.finish();
    }

    private CharacterTests() {
    }
}
