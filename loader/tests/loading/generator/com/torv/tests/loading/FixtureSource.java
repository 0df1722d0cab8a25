package com.torv.tests.loading;

import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.Writer;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Enumeration;
import java.util.TreeMap;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;

/**
 * Writes loadtest.FixtureBytes: the class files of the loading fixtures (a
 * preverified jar) as string constants, one character per byte, for the
 * in-runtime tests to define from bytes; and what the JDK prints for the
 * fixtures whose output the tests compare, run from the same jar.
 *
 * Two classes are rewritten, each name into one of the same length:
 * loadfix.CycleB's superclass CycleX becomes CycleA, so that CycleA and
 * CycleB extend each other, which no compiler writes; loadfix.Stranger's
 * interface Shape becomes Plain, so that a call through Shape compiled
 * against it meets a receiver that does not implement Shape.
 *
 * It also writes what loadfix.Main prints without arguments on the JDK, for
 * the archive road's test.
 *
 *   FixtureSource <fixtures.jar> <out dir> <sources list> <main output>
 */
public final class FixtureSource {
    private static final int CHUNK = 8000;

    public static void main(String[] args) throws Exception {
        Path jar = Path.of(args[0]);
        Path out = Path.of(args[1]);
        TreeMap<String, byte[]> classes = new TreeMap<>();
        try (JarFile file = new JarFile(jar.toFile())) {
            for (Enumeration<JarEntry> e = file.entries(); e.hasMoreElements(); ) {
                JarEntry entry = e.nextElement();
                String name = entry.getName();
                if (name.endsWith(".class")) {
                    try (InputStream in = file.getInputStream(entry)) {
                        classes.put(name.substring(0, name.length() - 6).replace('/', '.'), in.readAllBytes());
                    }
                }
            }
        }
        classes.put("loadfix.CycleB", replace(classes.get("loadfix.CycleB"), "loadfix/CycleX", "loadfix/CycleA"));
        classes.put("loadfix.Stranger", replace(classes.get("loadfix.Stranger"), "loadfix/Shape", "loadfix/Plain"));
        String program;
        ByteArrayOutputStream mainOutput = new ByteArrayOutputStream();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {jar.toUri().toURL()}, null)) {
            program = loader.loadClass("loadfix.Program").getConstructor().newInstance().toString();
        }
        // Main runs in classes of its own, as in a runtime that loaded only its archive.
        try (URLClassLoader loader = new URLClassLoader(new URL[] {jar.toUri().toURL()}, null)) {
            java.io.PrintStream standard = System.out;
            System.setOut(new java.io.PrintStream(mainOutput, true, StandardCharsets.ISO_8859_1));
            try {
                loader.loadClass("loadfix.Main").getMethod("main", String[].class).invoke(null, (Object) new String[0]);
            } finally {
                System.setOut(standard);
            }
        }
        Files.write(Path.of(args[3]), mainOutput.toByteArray());
        Path dir = out.resolve("loadtest");
        Files.createDirectories(dir);
        Path source = dir.resolve("FixtureBytes.java");
        try (Writer w = Files.newBufferedWriter(source, StandardCharsets.UTF_8)) {
            w.write("package loadtest;\n\n");
            w.write("/** Generated from the loading fixtures' jar; see FixtureSource. */\n");
            w.write("public final class FixtureBytes {\n");
            w.write("    /** What loadfix.Program's toString answers on the JDK. */\n");
            w.write("    public static final String PROGRAM_OUTPUT = " + literal(program.getBytes(StandardCharsets.ISO_8859_1)) + ";\n\n");
            w.write("    public static final String[] NAMES = {\n");
            for (String name : classes.keySet()) {
                w.write("        \"" + name + "\",\n");
            }
            w.write("    };\n\n");
            w.write("    /** The class file of NAMES[i]. */\n");
            w.write("    public static byte[] bytes(int i) {\n");
            w.write("        String[] parts = parts(i);\n");
            w.write("        int length = 0;\n");
            w.write("        for (int p = 0; p < parts.length; p++) {\n");
            w.write("            length += parts[p].length();\n");
            w.write("        }\n");
            w.write("        byte[] bytes = new byte[length];\n");
            w.write("        int at = 0;\n");
            w.write("        for (int p = 0; p < parts.length; p++) {\n");
            w.write("            for (int k = 0; k < parts[p].length(); k++) {\n");
            w.write("                bytes[at++] = (byte) parts[p].charAt(k);\n");
            w.write("            }\n");
            w.write("        }\n");
            w.write("        return bytes;\n");
            w.write("    }\n\n");
            w.write("    private static String[] parts(int i) {\n");
            w.write("        switch (i) {\n");
            int index = 0;
            for (byte[] bytes : classes.values()) {
                w.write("        case " + index++ + ": return new String[] {\n");
                for (int at = 0; at < bytes.length; at += CHUNK) {
                    byte[] part = java.util.Arrays.copyOfRange(bytes, at, Math.min(bytes.length, at + CHUNK));
                    w.write("            " + literal(part) + ",\n");
                }
                w.write("        };\n");
            }
            w.write("        default: return new String[0];\n");
            w.write("        }\n");
            w.write("    }\n\n");
            w.write("    private FixtureBytes() {\n");
            w.write("    }\n");
            w.write("}\n");
        }
        Files.writeString(Path.of(args[2]), source.toAbsolutePath() + "\n");
    }

    private static byte[] replace(byte[] bytes, String from, String to) {
        byte[] a = from.getBytes(StandardCharsets.ISO_8859_1);
        byte[] b = to.getBytes(StandardCharsets.ISO_8859_1);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int replaced = 0;
        for (int i = 0; i < bytes.length; ) {
            if (i + a.length <= bytes.length && java.util.Arrays.equals(bytes, i, i + a.length, a, 0, a.length)) {
                out.write(b, 0, b.length);
                i += a.length;
                replaced++;
            } else {
                out.write(bytes[i++]);
            }
        }
        if (replaced == 0) {
            throw new IllegalStateException("no " + from + " to replace");
        }
        return out.toByteArray();
    }

    private static String literal(byte[] bytes) {
        StringBuilder s = new StringBuilder("\"");
        for (byte value : bytes) {
            int c = value & 0xFF;
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                s.append((char) c);
            } else {
                // Octal, never unicode escapes: those are read before the string is.
                s.append(String.format("\\%03o", c));
            }
        }
        return s.append('"').toString();
    }

    private FixtureSource() {
    }
}
