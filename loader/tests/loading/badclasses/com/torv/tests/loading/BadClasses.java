package com.torv.tests.loading;

import com.torv.loader.classfile.ClassFileBuilder;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Function;

/**
 * Writes class files that the verifier must refuse, one per row of the
 * archive road's table of bad bytecode, each a class bad.X with a static
 * method m, and the list "bad.X code" of what each must fail with. The
 * interface bad.Broken is written as bytes that are no class file, so that
 * bad.FailedInterface meets a class that failed before it.
 *
 *   BadClasses <out dir>
 */
public final class BadClasses {
    private static final int STATIC = 0x0009;
    private static final int[][] NONE = {};

    public static void main(String[] args) throws IOException {
        Path out = Path.of(args[0]);
        Map<String, Object[]> rows = new LinkedHashMap<>();
        row(rows, "TargetWithoutFrame", 8, b -> staticVoid(b, 1, 0, bytes(0x03, 0x99, 0x00, 0x03, 0xb1)));
        row(rows, "FrameMismatch", 8, b -> staticVoid(b, 1, 0, bytes(0x03, 0x99, 0x00, 0x03, 0xb1),
                ClassFileBuilder.frame(4, NONE, new int[][] {ClassFileBuilder.item(1)})));
        row(rows, "JumpOutOfCode", 8, b -> staticVoid(b, 0, 0, bytes(0xa7, 0x00, 0x64)));
        row(rows, "FramePastEnd", 33, b -> staticVoid(b, 0, 0, bytes(0xb1), ClassFileBuilder.frame(100, NONE, NONE)));
        row(rows, "NoFrameAfterGoto", 10, b -> staticVoid(b, 0, 0, bytes(0xa7, 0x00, 0x04, 0x00, 0xb1),
                ClassFileBuilder.frame(4, NONE, NONE)));
        row(rows, "FallsOffTheEnd", 34, b -> staticVoid(b, 0, 0, bytes(0x00)));
        row(rows, "MaxStackExceeded", 1, b -> staticVoid(b, 0, 0, bytes(0x03, 0x57, 0xb1)));
        row(rows, "EmptyPop", 2, b -> staticVoid(b, 1, 0, bytes(0x57, 0xb1)));
        row(rows, "Dup2SplitsLong", 3, b -> staticVoid(b, 6, 0, bytes(0x09, 0x03, 0x5c, 0xb1)));
        row(rows, "IaddOnReference", 4, b -> staticVoid(b, 2, 0, bytes(0x01, 0x03, 0x60, 0x57, 0xb1)));
        row(rows, "StringAsIntArray", 4, b -> b.method(STATIC, "m", "(Ljava/lang/String;)V",
                b.code(2, 1, bytes(0x2a, 0x03, 0x2e, 0x57, 0xb1), new int[0])));
        row(rows, "FailedInterface", 4, b -> {
            int m = b.reference(11, b.classRef("bad/Broken"), b.nameAndType("run", "()V"));
            int s = b.string("s");
            return b.method(STATIC, "m", "()V", b.code(1, 0, bytes(0x12, s, 0xb9, m >> 8, m & 0xFF, 1, 0, 0xb1), new int[0]));
        });
        row(rows, "LowAboveHigh", 26, b -> tableswitch(b, 1, 0, 0));
        row(rows, "NegativePairCount", 26, b -> {
            List<Integer> code = new ArrayList<>(List.of(0x03, 0xab, 0, 0));
            word(code, 11);
            word(code, -2);
            code.add(0xb1);
            return staticVoid(b, 1, 0, bytes(code));
        });
        row(rows, "TablePastTheCode", 41, b -> tableswitch(b, 0, 0x7fffffff, 1));
        row(rows, "SameKeysTwice", 13, b -> lookupswitch(b, 1, 1));

        Path dir = out.resolve("bad");
        Files.createDirectories(dir);
        StringBuilder expected = new StringBuilder();
        for (Map.Entry<String, Object[]> r : rows.entrySet()) {
            ClassFileBuilder b = new ClassFileBuilder("bad/" + r.getKey());
            @SuppressWarnings("unchecked")
            Function<ClassFileBuilder, ClassFileBuilder> make = (Function<ClassFileBuilder, ClassFileBuilder>) r.getValue()[1];
            Files.write(dir.resolve(r.getKey() + ".class"), make.apply(b).toBytes());
            expected.append("bad.").append(r.getKey()).append(' ').append(r.getValue()[0]).append('\n');
        }
        Files.write(dir.resolve("Broken.class"), "no class file".getBytes(StandardCharsets.ISO_8859_1));
        Files.writeString(out.resolve("expected.txt"), expected);
    }

    private static void row(Map<String, Object[]> rows, String name, int code, Function<ClassFileBuilder, ClassFileBuilder> make) {
        rows.put(name, new Object[] {code, make});
    }

    private static ClassFileBuilder staticVoid(ClassFileBuilder b, int maxStack, int maxLocals, byte[] code, byte[]... frames) {
        return b.method(STATIC, "m", "()V", b.code(maxStack, maxLocals, code, new int[0],
                frames.length == 0 ? new byte[0][] : new byte[][] {b.stackMap(frames)}));
    }

    /** A switch at pc 1 after iconst_0, padded to offset 4, whose entries all branch to the return at the end. */
    private static ClassFileBuilder lookupswitch(ClassFileBuilder b, int... keys) {
        int end = 12 + 8 * keys.length;
        List<Integer> code = new ArrayList<>(List.of(0x03, 0xab, 0, 0));
        word(code, end - 1);
        word(code, keys.length);
        for (int key : keys) {
            word(code, key);
            word(code, end - 1);
        }
        code.add(0xb1);
        return staticVoid(b, 1, 0, bytes(code), ClassFileBuilder.frame(end, NONE, NONE));
    }

    private static ClassFileBuilder tableswitch(ClassFileBuilder b, int low, int high, int entries) {
        int end = 16 + 4 * entries;
        List<Integer> code = new ArrayList<>(List.of(0x03, 0xaa, 0, 0));
        word(code, end - 1);
        word(code, low);
        word(code, high);
        for (int i = 0; i < entries; i++) {
            word(code, end - 1);
        }
        code.add(0xb1);
        return staticVoid(b, 1, 0, bytes(code), ClassFileBuilder.frame(end, NONE, NONE));
    }

    private static void word(List<Integer> code, int word) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            code.add(word >> shift & 0xFF);
        }
    }

    private static byte[] bytes(int... values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            b[i] = (byte) values[i];
        }
        return b;
    }

    private static byte[] bytes(List<Integer> values) {
        byte[] b = new byte[values.size()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) (int) values.get(i);
        }
        return b;
    }

    private BadClasses() {
    }
}
