package java.lang;

import com.torv.test.Checks;
import torvtest.numbers.IntegerTextVectors;

/**
 * Text forms of Integer, Long, Short and Byte against the JDK's answers
 * (IntegerTextVectors, written at build time), and the readings where this
 * library parts from the JDK: no '+' sign and digits of ISO-8859-1 only.
 * Runs inside the runtime.
 */
public final class IntegerTextTests {
    private static final int INT = 0;
    private static final int LONG = 1;
    private static final int SHORT = 2;
    private static final int BYTE = 3;
    private static final int INT_VALUE_OF = 4;
    /** In place of a radix: the parse method without radix argument. */
    private static final int DECIMAL_FORM = 0x7FFFFFFF;
    private static final String[] PARSE_NAMES = {"parseInt", "parseLong", "parseShort", "parseByte", "Integer.valueOf"};

    // Texts the JDK accepts but this library refuses, each with itself as the message.
    private static final String[] REFUSED = {"+5", "+0", "+2147483647", "+", "-+1", "\u0661", "\uff11", "1\u0662"};
    private static final int[] REFUSED_RADIX = {10, 10, 10, 10, 10, 10, 10, 10};

    public static int run() {
        Checks c = new Checks("integer text");
        formatting(c);
        unsigned(c);
        parsing(c);
        roundTrips(c);
        refused(c);
        return c.finish();
    }

    private static void formatting(Checks c) {
        int[] radices = IntegerTextVectors.RADICES;
        for (int i = 0; i < IntegerTextVectors.INT_VALUES.length; i++) {
            int v = IntegerTextVectors.INT_VALUES[i];
            for (int j = 0; j < radices.length; j++) {
                String expected = IntegerTextVectors.INT_TEXT[i * radices.length + j];
                String got = Integer.toString(v, radices[j]);
                if (expected.equals(got)) {
                    c.pass();
                } else {
                    c.equal(expected, got, "Integer.toString(" + v + ", " + radices[j] + ")");
                }
                if (radices[j] == 10) {
                    c.equal(expected, Integer.toString(v), "Integer.toString(" + v + ")");
                    c.equal(expected, new Integer(v).toString(), "Integer(" + v + ").toString()");
                    c.equal(expected, String.valueOf(v), "String.valueOf(" + v + ")");
                }
            }
        }
        for (int i = 0; i < IntegerTextVectors.LONG_VALUES.length; i++) {
            long v = IntegerTextVectors.LONG_VALUES[i];
            for (int j = 0; j < radices.length; j++) {
                String expected = IntegerTextVectors.LONG_TEXT[i * radices.length + j];
                String got = Long.toString(v, radices[j]);
                if (expected.equals(got)) {
                    c.pass();
                } else {
                    c.equal(expected, got, "Long.toString(" + hex(v) + ", " + radices[j] + ")");
                }
                if (radices[j] == 10) {
                    c.equal(expected, Long.toString(v), "Long.toString(" + hex(v) + ")");
                    c.equal(expected, new Long(v).toString(), "Long(" + hex(v) + ").toString()");
                    c.equal(expected, String.valueOf(v), "String.valueOf(" + hex(v) + ")");
                }
            }
        }
    }

    private static void unsigned(Checks c) {
        for (int i = 0; i < IntegerTextVectors.INT_VALUES.length; i++) {
            int v = IntegerTextVectors.INT_VALUES[i];
            c.equal(IntegerTextVectors.HEX[i], Integer.toHexString(v), "toHexString(" + v + ")");
            c.equal(IntegerTextVectors.OCTAL[i], Integer.toOctalString(v), "toOctalString(" + v + ")");
            c.equal(IntegerTextVectors.BINARY[i], Integer.toBinaryString(v), "toBinaryString(" + v + ")");
        }
    }

    private static void parsing(Checks c) {
        String[][] expected = {
            IntegerTextVectors.PARSE_INT, IntegerTextVectors.PARSE_LONG, IntegerTextVectors.PARSE_SHORT,
            IntegerTextVectors.PARSE_BYTE, IntegerTextVectors.PARSE_INT,
        };
        for (int i = 0; i < IntegerTextVectors.PARSE_TEXT.length; i++) {
            String text = IntegerTextVectors.PARSE_TEXT[i];
            int radix = IntegerTextVectors.PARSE_RADIX[i];
            for (int method = INT; method <= INT_VALUE_OF; method++) {
                checkParse(c, method, text, radix, expected[method][i]);
                if (radix == 10) {
                    checkParse(c, method, text, DECIMAL_FORM, expected[method][i]);
                }
            }
        }
    }

    private static void checkParse(Checks c, int method, String text, int radix, String expected) {
        String got = parse(method, text, radix);
        if (expected.equals(got)) {
            c.pass();
        } else {
            String radixText = radix == DECIMAL_FORM ? "" : ", " + radix;
            c.equal(expected, got, PARSE_NAMES[method] + "(" + quoted(text) + radixText + ")");
        }
    }

    /** Each integer text in every radix of the table reads back as its value. */
    private static void roundTrips(Checks c) {
        for (int radix = Character.MIN_RADIX; radix <= Character.MAX_RADIX; radix++) {
            for (int i = 0; i < IntegerTextVectors.INT_VALUES.length; i++) {
                int v = IntegerTextVectors.INT_VALUES[i];
                String text = Integer.toString(v, radix);
                c.equal(String.valueOf(v), parse(INT, text, radix), "parseInt(" + text + ", " + radix + ")");
            }
            for (int i = 0; i < IntegerTextVectors.LONG_VALUES.length; i++) {
                String text = Long.toString(IntegerTextVectors.LONG_VALUES[i], radix);
                String decimal = Long.toString(IntegerTextVectors.LONG_VALUES[i], 10);
                c.equal(decimal, parse(LONG, text, radix), "parseLong(" + text + ", " + radix + ")");
            }
        }
    }

    private static void refused(Checks c) {
        for (int i = 0; i < REFUSED.length; i++) {
            String expected = "NumberFormatException " + quoted(REFUSED[i]);
            for (int method = INT; method <= INT_VALUE_OF; method++) {
                checkParse(c, method, REFUSED[i], REFUSED_RADIX[i], expected);
            }
        }
        c.equal("NumberFormatException \"\uff41\"", parse(INT, "\uff41", 16), "a full-width letter is no digit");
    }

    /**
     * The outcome of one parse as the vectors write it: the decimal value,
     * or the NumberFormatException and its message. DECIMAL_FORM as the
     * radix calls the form without radix.
     */
    private static String parse(int method, String text, int radix) {
        boolean decimal = radix == DECIMAL_FORM;
        try {
            switch (method) {
                case INT:
                    return String.valueOf(decimal ? Integer.parseInt(text) : Integer.parseInt(text, radix));
                case LONG:
                    return String.valueOf(decimal ? Long.parseLong(text) : Long.parseLong(text, radix));
                case SHORT:
                    return String.valueOf(decimal ? Short.parseShort(text) : Short.parseShort(text, radix));
                case BYTE:
                    return String.valueOf(decimal ? Byte.parseByte(text) : Byte.parseByte(text, radix));
                default:
                    Integer value = decimal ? Integer.valueOf(text) : Integer.valueOf(text, radix);
                    return String.valueOf(value.intValue());
            }
        } catch (NumberFormatException e) {
            String message = e.getMessage();
            return message == null ? "NumberFormatException without message" : "NumberFormatException " + quoted(message);
        } catch (Throwable t) {
            return "throws " + t;
        }
    }

    /** v in hexadecimal, its two words written apart so that the text does not rest on Long.toString. */
    private static String hex(long v) {
        return "0x" + Integer.toHexString((int) (v >>> 32)) + "_" + Integer.toHexString((int) v);
    }

    private static String quoted(String s) {
        return s == null ? "null" : "\"" + s + "\"";
    }

    private IntegerTextTests() {
    }
}
