package com.torv.tests.io;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HexFormat;
import java.util.List;

/**
 * Writes the JDK's answers for the in-runtime tests of java.io's data
 * streams as CLDC source of package java.io (DataStreamVectors):
 *
 * <ul>
 * <li>for each writer of DataOutputStream, the values it is given and the
 * bytes the JDK's DataOutputStream writes for them one after the other,
 * as hex (floats and doubles given by their bits, NaNs of every kind
 * among them);
 * <li>writeChars and writeUTF of strings given as hex of their chars (four
 * digits each, so lone surrogates and U+0000 pass unchanged), and the
 * bytes of each;
 * <li>writeUTF of long runs of one char: the length written (-1 where the
 * JDK refuses the string) and an FNV-1a hash of the bytes;
 * <li>readUTF of byte sequences: the chars read, as hex, or the simple name
 * of the exception the JDK raises.
 * </ul>
 *
 * Usage: iovectors out-dir source-list
 */
public final class DataVectorsSource {
    static final int[] BYTES = {0, 1, -1, 127, 128, 255, 256, 0x1FF, Integer.MIN_VALUE, Integer.MAX_VALUE};
    static final int[] SHORTS = {0, 1, -1, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x12345678, Integer.MIN_VALUE,
        Integer.MAX_VALUE};
    static final int[] INTS = {0, 1, -1, Integer.MIN_VALUE, Integer.MAX_VALUE, 0x12345678, 0x80000001, 0xFF00FF};
    static final long[] LONGS = {0, 1, -1, Long.MIN_VALUE, Long.MAX_VALUE, 0x0123456789ABCDEFL, 0x80000000L,
        0xFFFFFFFFL, 0xFEDCBA9876543210L};
    /** 0, -0, MIN_VALUE, the smallest normal, MAX_VALUE, 1, the infinities and NaNs quiet, signalling and negative. */
    static final int[] FLOAT_BITS = {0, 0x80000000, 1, 0x00800000, 0x7F7FFFFF, 0x3F800000, 0x7F800000, 0xFF800000,
        0x7FC00000, 0x7F800001, 0xFFC00001, 0x7FFFFFFF, 0xFFFFFFFF, 0x7FA00000};
    static final long[] DOUBLE_BITS = {0, 0x8000000000000000L, 1, 0x0010000000000000L, 0x7FEFFFFFFFFFFFFFL,
        0x3FF0000000000000L, 0x7FF0000000000000L, 0xFFF0000000000000L, 0x7FF8000000000000L, 0x7FF0000000000001L,
        0xFFF8000000000001L, 0x7FFFFFFFFFFFFFFFL, 0xFFFFFFFFFFFFFFFFL, 0x7FF4000000000000L};
    /** Strings for writeChars and writeUTF: empty, ASCII, every boundary of the one-, two- and three-byte forms, surrogates. */
    static final String[] STRINGS = {"", "A", "Hello, world", "\u0000", "\u0001", "\u007F", "\u0080", "\u07FF",
        "\u0800", "\uFFFF", "\uD800", "\uDC00", "\uD83D\uDE00", "a\u0000b\u00E9\u20AC\uFEFF",
        "\u00FF\u0100\u0FFF\u1000"};
    /** writeUTF of count copies of one char: the largest that fit and the smallest that do not. */
    static final int[][] RUNS = {{'A', 65535}, {'A', 65536}, {0x0800, 21845}, {0x0800, 21846}, {0x07FF, 32767},
        {0x0000, 32768}, {0xFFFF, 1}, {'A', 0}};
    /** Inputs of readUTF, as hex. */
    static final String[] READS = {"0000", "00024142", "0002c080", "000180", "0001c0", "0002c041",
        "0002c0c0", "0003e0a080", "0003e0a0", "0002e0a0", "0003e08041", "0003ed9fbf", "0001f0", "0001ff",
        "000141", "00024100", "0002417f", "00", "", "000241", "0005414243", "0004f0908080",
        "00028080", "0003efbfbf"};

    private final StringBuilder out = new StringBuilder();
    private static final HexFormat HEX = HexFormat.of();

    public static void main(String[] args) throws IOException {
        Path pkg = Path.of(args[0]).resolve("java/io");
        Files.createDirectories(pkg);
        Path file = pkg.resolve("DataStreamVectors.java");
        Files.writeString(file, new DataVectorsSource().source());
        Files.write(Path.of(args[1]), List.of(file.toString()));
    }

    interface Writes {
        void to(DataOutputStream d) throws IOException;
    }

    static String bytes(Writes w) throws IOException {
        ByteArrayOutputStream b = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(b);
        w.to(d);
        d.flush();
        return HEX.formatHex(b.toByteArray());
    }

    static String charsHex(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            b.append(String.format("%04x", (int) s.charAt(i)));
        }
        return b.toString();
    }

    static int fnv(byte[] bytes) {
        int h = 0x811C9DC5;
        for (byte x : bytes) {
            h = (h ^ (x & 0xFF)) * 0x01000193;
        }
        return h;
    }

    String source() throws IOException {
        out.append("package java.io;\n\n");
        out.append("/** The JDK's data-stream bytes, written at build time by the host tool iovectors. */\n");
        out.append("final class DataStreamVectors {\n");
        out.append("    private DataStreamVectors() {\n    }\n\n");
        ints("BYTES", BYTES);
        string("BYTES_WRITTEN", bytes(d -> {
            for (int v : BYTES) {
                d.writeByte(v);
            }
        }));
        string("BOOLEANS_WRITTEN", bytes(d -> {
            d.writeBoolean(true);
            d.writeBoolean(false);
        }));
        ints("SHORTS", SHORTS);
        string("SHORTS_WRITTEN", bytes(d -> {
            for (int v : SHORTS) {
                d.writeShort(v);
            }
        }));
        string("CHARS_WRITTEN", bytes(d -> {
            for (int v : SHORTS) {
                d.writeChar(v);
            }
        }));
        ints("INTS", INTS);
        string("INTS_WRITTEN", bytes(d -> {
            for (int v : INTS) {
                d.writeInt(v);
            }
        }));
        longs("LONGS", LONGS);
        string("LONGS_WRITTEN", bytes(d -> {
            for (long v : LONGS) {
                d.writeLong(v);
            }
        }));
        ints("FLOAT_BITS", FLOAT_BITS);
        string("FLOATS_WRITTEN", bytes(d -> {
            for (int v : FLOAT_BITS) {
                d.writeFloat(Float.intBitsToFloat(v));
            }
        }));
        longs("DOUBLE_BITS", DOUBLE_BITS);
        string("DOUBLES_WRITTEN", bytes(d -> {
            for (long v : DOUBLE_BITS) {
                d.writeDouble(Double.longBitsToDouble(v));
            }
        }));
        String[] strings = new String[STRINGS.length];
        String[] chars = new String[STRINGS.length];
        String[] utf = new String[STRINGS.length];
        for (int i = 0; i < STRINGS.length; i++) {
            String s = STRINGS[i];
            strings[i] = charsHex(s);
            chars[i] = bytes(d -> d.writeChars(s));
            utf[i] = bytes(d -> d.writeUTF(s));
        }
        strings("STRINGS", strings);
        strings("STRINGS_AS_CHARS", chars);
        strings("STRINGS_AS_UTF", utf);
        int[] runLengths = new int[RUNS.length];
        int[] runHashes = new int[RUNS.length];
        for (int i = 0; i < RUNS.length; i++) {
            String s = String.valueOf((char) RUNS[i][0]).repeat(RUNS[i][1]);
            ByteArrayOutputStream b = new ByteArrayOutputStream();
            try {
                new DataOutputStream(b).writeUTF(s);
                runLengths[i] = b.size();
            } catch (java.io.UTFDataFormatException e) {
                runLengths[i] = -1;
            }
            runHashes[i] = fnv(b.toByteArray());
        }
        out.append("    /** {char, count} of each run. */\n");
        out.append("    static final int[][] RUNS = {");
        for (int[] run : RUNS) {
            out.append("{").append(run[0]).append(", ").append(run[1]).append("}, ");
        }
        out.append("};\n");
        ints("RUN_LENGTHS", runLengths);
        ints("RUN_HASHES", runHashes);
        String[] reads = new String[READS.length];
        for (int i = 0; i < READS.length; i++) {
            byte[] input = HEX.parseHex(READS[i]);
            try {
                reads[i] = "=" + charsHex(new DataInputStream(new ByteArrayInputStream(input)).readUTF());
            } catch (IOException e) {
                reads[i] = "!" + e.getClass().getSimpleName();
            }
        }
        strings("READS", READS);
        strings("READ_OUTCOMES", reads);
        out.append("}\n");
        return out.toString();
    }

    void ints(String name, int[] values) {
        out.append("    static final int[] ").append(name).append(" = {");
        for (int v : values) {
            out.append(v == Integer.MIN_VALUE ? "0x80000000" : Integer.toString(v)).append(", ");
        }
        out.append("};\n");
    }

    void longs(String name, long[] values) {
        out.append("    static final long[] ").append(name).append(" = {");
        for (long v : values) {
            out.append("0x").append(Long.toHexString(v)).append("L, ");
        }
        out.append("};\n");
    }

    void string(String name, String value) {
        out.append("    static final String ").append(name).append(" = \"").append(value).append("\";\n");
    }

    void strings(String name, String[] values) {
        out.append("    static final String[] ").append(name).append(" = {\n");
        for (String v : values) {
            out.append("        \"").append(v).append("\",\n");
        }
        out.append("    };\n");
    }
}
