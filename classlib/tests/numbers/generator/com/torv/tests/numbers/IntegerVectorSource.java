package com.torv.tests.numbers;

import java.io.IOException;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

/**
 * Writes torvtest.numbers.IntegerTextVectors: the JDK's answers for the
 * integer wrappers' text conversions, as CLDC-level Java for the in-runtime
 * tests. Formatting cases are value, radix and text; parse cases are text,
 * radix and the outcome of parseInt, parseLong, parseShort and parseByte.
 *
 * The JDK decides whether a text parses and to what. The messages follow
 * this library's rule instead: a failure of parseInt or parseLong carries
 * the text (null for null), a range failure of parseShort or parseByte
 * none. Texts the JDK reads differently from this library (a leading '+',
 * digits outside ISO-8859-1) are refused here; the tests check those
 * against hand-written expectations.
 *
 * Usage: IntegerVectorSource output-directory source-list
 */
public final class IntegerVectorSource {
    static final int[] RADICES = {2, 3, 8, 10, 16, 36, 1, 0, -2, 37, 40};
    static final int[] BOUND_RADICES = {2, 8, 10, 16, 36};

    private final StringBuilder out = new StringBuilder();

    public static void main(String[] args) throws IOException {
        if (args.length != 2) {
            throw new IllegalArgumentException("usage: IntegerVectorSource output-directory source-list");
        }
        Path file = Path.of(args[0], "torvtest", "numbers", "IntegerTextVectors.java");
        Files.createDirectories(file.getParent());
        Files.writeString(file, new IntegerVectorSource().source(), StandardCharsets.UTF_8);
        Files.writeString(Path.of(args[1]), file.toAbsolutePath() + "\n", StandardCharsets.UTF_8);
    }

    String source() {
        Random random = new Random(0x5EED1234L);
        int[] ints = {
            Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -1000000007, -65536, -36, -35, -1, 0, 1, 9, 10, 35, 36,
            255, 256, 65535, Integer.MAX_VALUE - 1, Integer.MAX_VALUE,
            random.nextInt(), random.nextInt(), random.nextInt(), random.nextInt(), random.nextInt(), random.nextInt(),
        };
        long[] longs = {
            Long.MIN_VALUE, Long.MIN_VALUE + 1, Integer.MIN_VALUE - 1L, Integer.MIN_VALUE, -36, -1, 0, 1, 35, 36,
            Integer.MAX_VALUE, Integer.MAX_VALUE + 1L, 0xFFFFFFFFL, 1L << 32, 1000000000000000000L,
            Long.MAX_VALUE - 1, Long.MAX_VALUE,
            random.nextLong(), random.nextLong(), random.nextLong(), random.nextLong(), random.nextLong(),
        };
        out.append("package torvtest.numbers;\n\n");
        out.append("/** The JDK's answers for the integer wrappers' text forms, written at build time. */\n");
        out.append("public final class IntegerTextVectors {\n");
        intArray("RADICES", RADICES);
        intArray("INT_VALUES", ints);
        longArray("LONG_VALUES", longs);

        List<String> intText = new ArrayList<>();
        for (int v : ints) {
            for (int r : RADICES) {
                intText.add(Integer.toString(v, r));
            }
        }
        comment("Integer.toString(INT_VALUES[i], RADICES[j]) at i * RADICES.length + j");
        stringArray("INT_TEXT", intText);
        List<String> longText = new ArrayList<>();
        for (long v : longs) {
            for (int r : RADICES) {
                longText.add(Long.toString(v, r));
            }
        }
        comment("Long.toString(LONG_VALUES[i], RADICES[j]) at i * RADICES.length + j");
        stringArray("LONG_TEXT", longText);

        List<String> hex = new ArrayList<>();
        List<String> octal = new ArrayList<>();
        List<String> binary = new ArrayList<>();
        for (int v : ints) {
            hex.add(Integer.toHexString(v));
            octal.add(Integer.toOctalString(v));
            binary.add(Integer.toBinaryString(v));
        }
        int[] hashes = new int[longs.length];
        for (int i = 0; i < longs.length; i++) {
            hashes[i] = Long.hashCode(longs[i]);
        }
        comment("Long.hashCode of LONG_VALUES[i]");
        intArray("LONG_HASH", hashes);
        comment("toHexString, toOctalString, toBinaryString of INT_VALUES[i]");
        stringArray("HEX", hex);
        stringArray("OCTAL", octal);
        stringArray("BINARY", binary);

        parseCases();
        out.append("\n    private IntegerTextVectors() {\n    }\n}\n");
        return out.toString();
    }

    private void parseCases() {
        List<String> texts = new ArrayList<>();
        List<Integer> radices = new ArrayList<>();
        for (int r : BOUND_RADICES) {
            bounds(texts, radices, r, BigInteger.valueOf(Integer.MIN_VALUE), BigInteger.valueOf(Integer.MAX_VALUE));
            bounds(texts, radices, r, BigInteger.valueOf(Long.MIN_VALUE), BigInteger.valueOf(Long.MAX_VALUE));
            bounds(texts, radices, r, BigInteger.valueOf(Short.MIN_VALUE), BigInteger.valueOf(Short.MAX_VALUE));
            bounds(texts, radices, r, BigInteger.valueOf(Byte.MIN_VALUE), BigInteger.valueOf(Byte.MAX_VALUE));
        }
        Object[] fixed = {
            null, 10, null, 16, "", 10, "", 2, "-", 10, "-", 36, "--1", 10, "-0", 10, "0", 10, "00", 2,
            "000000000000000000000000000000000000000001", 10, "-0000000000000000000000000000000000000000000128", 10,
            "1-", 10, " 1", 10, "1 ", 10, "1a", 10, "a", 10, "a", 11, "A", 11, "z", 36, "Z", 36, "Zz", 36,
            "10", 1, "10", 0, "10", -1, "10", 37, "10", Integer.MIN_VALUE, "12", 2, "8", 8, "7", 8, "g", 16,
            "0x10", 16, "1.0", 10, "1e3", 10, "1,000", 10, "\u00c1", 36, "\u00ff", 36, "/", 36, ":", 36, "@", 36,
            "[", 36, "`", 36, "{", 36, "99999999999999999999", 10, "-99999999999999999999", 10,
            "214748364", 10, "2147483640", 10, "-2147483640", 10, "922337203685477580", 10,
            "9223372036854775800", 10, "ffffffff", 16, "-ffffffff", 16, "ffffffffffffffff", 16, "7FFF", 16,
            "-8000", 16, "ff", 16, "-80", 16, "-81", 16, "100", 16, "-", 2,
        };
        for (int i = 0; i < fixed.length; i += 2) {
            texts.add((String) fixed[i]);
            radices.add((Integer) fixed[i + 1]);
        }
        List<String> asInt = new ArrayList<>();
        List<String> asLong = new ArrayList<>();
        List<String> asShort = new ArrayList<>();
        List<String> asByte = new ArrayList<>();
        for (int i = 0; i < texts.size(); i++) {
            String s = texts.get(i);
            int r = radices.get(i);
            refuseDifferentReadings(s);
            asInt.add(intOutcome(s, r));
            asLong.add(longOutcome(s, r));
            asShort.add(narrowOutcome(s, r, Short.MIN_VALUE, Short.MAX_VALUE));
            asByte.add(narrowOutcome(s, r, Byte.MIN_VALUE, Byte.MAX_VALUE));
        }
        comment("Parse cases: PARSE_TEXT[i] in radix PARSE_RADIX[i], and the outcome of each parse");
        stringArray("PARSE_TEXT", texts);
        int[] r = new int[radices.size()];
        for (int i = 0; i < r.length; i++) {
            r[i] = radices.get(i);
        }
        intArray("PARSE_RADIX", r);
        stringArray("PARSE_INT", asInt);
        stringArray("PARSE_LONG", asLong);
        stringArray("PARSE_SHORT", asShort);
        stringArray("PARSE_BYTE", asByte);
    }

    /** The bounds of a range in radix r and one beyond each, also with leading zeros and upper-case digits. */
    private static void bounds(List<String> texts, List<Integer> radices, int r, BigInteger min, BigInteger max) {
        String[] forms = {
            max.toString(r), min.toString(r), max.add(BigInteger.ONE).toString(r),
            min.subtract(BigInteger.ONE).toString(r), "00" + max.toString(r),
            "-00" + min.negate().toString(r), max.shiftLeft(4).toString(r), min.shiftLeft(4).toString(r),
        };
        for (String form : forms) {
            texts.add(form);
            radices.add(r);
        }
        if (r > 10) {
            texts.add(max.toString(r).toUpperCase());
            radices.add(r);
            texts.add(min.toString(r).toUpperCase());
            radices.add(r);
        }
    }

    /** Fails on a text that the JDK reads otherwise than this library: a '+' sign or a digit beyond ISO-8859-1. */
    private static void refuseDifferentReadings(String s) {
        if (s == null) {
            return;
        }
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '+' || (c > 0xFF && Character.digit(c, 36) >= 0)) {
                throw new IllegalArgumentException("text read differently by the JDK: " + s);
            }
        }
    }

    static String failure(String message) {
        return message == null ? "NumberFormatException without message" : "NumberFormatException \"" + message + "\"";
    }

    private static String intOutcome(String s, int r) {
        try {
            return Integer.toString(Integer.parseInt(s, r));
        } catch (NumberFormatException e) {
            return failure(s);
        }
    }

    private static String longOutcome(String s, int r) {
        try {
            return Long.toString(Long.parseLong(s, r));
        } catch (NumberFormatException e) {
            return failure(s);
        }
    }

    /** parseInt's failure, or a range failure without message, or the value. */
    private static String narrowOutcome(String s, int r, int min, int max) {
        int value;
        try {
            value = Integer.parseInt(s, r);
        } catch (NumberFormatException e) {
            return failure(s);
        }
        return value < min || value > max ? failure(null) : Integer.toString(value);
    }

    private void comment(String text) {
        out.append("\n    /** ").append(text).append(". */\n");
    }

    private void intArray(String name, int[] values) {
        out.append("    public static final int[] ").append(name).append(" = {");
        for (int i = 0; i < values.length; i++) {
            item(i, String.format("0x%x", values[i]));
        }
        out.append("\n    };\n");
    }

    private void longArray(String name, long[] values) {
        out.append("    public static final long[] ").append(name).append(" = {");
        for (int i = 0; i < values.length; i++) {
            item(i, String.format("0x%xL", values[i]));
        }
        out.append("\n    };\n");
    }

    private void stringArray(String name, List<String> values) {
        out.append("    public static final String[] ").append(name).append(" = {");
        for (int i = 0; i < values.size(); i++) {
            item(i, literal(values.get(i)));
        }
        out.append("\n    };\n");
    }

    private void item(int index, String text) {
        out.append(index % 4 == 0 ? "\n        " : " ").append(text).append(',');
    }

    /** A Java literal of s: non-ASCII as \\u escapes, control characters as octal escapes. */
    static String literal(String s) {
        if (s == null) {
            return "null";
        }
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                b.append('\\').append(c);
            } else if (c < 0x20) {
                b.append(String.format("\\%03o", (int) c));
            } else if (c > 0x7E) {
                b.append(String.format("\\u%04x", (int) c));
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }
}
