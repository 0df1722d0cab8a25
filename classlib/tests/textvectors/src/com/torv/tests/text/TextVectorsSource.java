package com.torv.tests.text;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HexFormat;
import java.util.List;
import java.util.Random;

/**
 * Writes the JDK's answers for the in-runtime tests of the character
 * converters as CLDC source of package com.torv.io (TextVectors): random
 * texts of one- to four-byte UTF-8 forms (chars as four hex digits each)
 * with their UTF-8 bytes, and texts of chars up to U+02FF with their
 * ISO-8859-1 bytes ('?' for what the set lacks), all from the JDK's
 * encoders.
 *
 * Usage: textvectors out-dir source-list
 */
public final class TextVectorsSource {
    static final int TEXTS = 60;
    static final int MAX_CODE_POINTS = 300;
    private static final HexFormat HEX = HexFormat.of();

    public static void main(String[] args) throws IOException {
        Path pkg = Path.of(args[0]).resolve("com/torv/io");
        Files.createDirectories(pkg);
        Path file = pkg.resolve("TextVectors.java");
        Files.writeString(file, source());
        Files.write(Path.of(args[1]), List.of(file.toString()));
    }

    /** A code point of a random form: 1 to 4 UTF-8 bytes, never a surrogate. */
    static int codePoint(Random r) {
        switch (r.nextInt(4)) {
            case 0:
                return r.nextInt(0x80);
            case 1:
                return 0x80 + r.nextInt(0x800 - 0x80);
            case 2: {
                int cp;
                do {
                    cp = 0x800 + r.nextInt(0x10000 - 0x800);
                } while (cp >= 0xD800 && cp <= 0xDFFF);
                return cp;
            }
            default:
                return 0x10000 + r.nextInt(0x110000 - 0x10000);
        }
    }

    static String charsHex(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            b.append(String.format("%04x", (int) s.charAt(i)));
        }
        return b.toString();
    }

    static String source() {
        Random r = new Random(0x7E47L);
        StringBuilder out = new StringBuilder();
        out.append("package com.torv.io;\n\n");
        out.append("/** The JDK's UTF-8 and ISO-8859-1 forms of random texts, written at build time by the host tool textvectors. */\n");
        out.append("final class TextVectors {\n");
        out.append("    private TextVectors() {\n    }\n\n");
        StringBuilder utf8Chars = new StringBuilder();
        StringBuilder utf8Bytes = new StringBuilder();
        StringBuilder latinChars = new StringBuilder();
        StringBuilder latinBytes = new StringBuilder();
        for (int t = 0; t < TEXTS; t++) {
            int n = t == 0 ? 0 : 1 + r.nextInt(MAX_CODE_POINTS);
            StringBuilder s = new StringBuilder();
            for (int i = 0; i < n; i++) {
                s.appendCodePoint(codePoint(r));
            }
            String text = s.toString();
            utf8Chars.append("        \"").append(charsHex(text)).append("\",\n");
            utf8Bytes.append("        \"").append(HEX.formatHex(text.getBytes(StandardCharsets.UTF_8))).append("\",\n");
            StringBuilder l = new StringBuilder();
            for (int i = 0; i < n; i++) {
                l.append((char) r.nextInt(0x300));
            }
            String latin = l.toString();
            latinChars.append("        \"").append(charsHex(latin)).append("\",\n");
            latinBytes.append("        \"").append(HEX.formatHex(latin.getBytes(StandardCharsets.ISO_8859_1)))
                    .append("\",\n");
        }
        array(out, "UTF8_CHARS", utf8Chars);
        array(out, "UTF8_BYTES", utf8Bytes);
        array(out, "LATIN1_CHARS", latinChars);
        array(out, "LATIN1_BYTES", latinBytes);
        out.append("}\n");
        return out.toString();
    }

    static void array(StringBuilder out, String name, StringBuilder items) {
        out.append("    static final String[] ").append(name).append(" = {\n").append(items).append("    };\n\n");
    }
}
