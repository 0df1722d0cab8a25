package com.torv.tests.corpus;

import java.io.IOException;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Writes the Java source of the driver that runs the compiler corpus inside
 * the runtime (CLDC language level, package corpusrun):
 *
 * <ul>
 * <li>one call per line of the vectors file, with that line's arguments,
 * checked against the JDK's result bit for bit; the calls are split over
 * classes of a few small methods, so that the compiler and the image builder
 * see methods of ordinary size;
 * <li>the lines the hand-written object-level calls (corpusrun.ObjectCalls)
 * write when they run here on the JDK, over the same class files;
 * <li>corpusrun.CorpusRun, whose main runs the object-level calls against
 * those lines, then every vector in the order of the file (the order the JDK
 * ran them in, which static fields of the corpus depend on).
 * </ul>
 *
 * It also writes the list of the files it wrote, one a line, for the compiler.
 *
 * Usage: corpusdriver out-dir source-list vectors-file corpus.jar driver.jar
 */
public final class CorpusDriverSource {
    private static final String PACKAGE = "corpusrun";
    private static final int CALLS_PER_METHOD = 200;
    private static final int METHODS_PER_CLASS = 5;

    public static void main(String[] args) throws Exception {
        if (args.length != 5) {
            System.err.println("usage: corpusdriver out-dir source-list vectors-file corpus.jar driver.jar");
            System.exit(2);
        }
        Path outDir = Path.of(args[0]).resolve(PACKAGE);
        List<String> vectorLines = Files.readAllLines(Path.of(args[2]));
        URL[] jars = {Path.of(args[3]).toUri().toURL(), Path.of(args[4]).toUri().toURL()};
        List<String> calls;
        List<String> objectLines;
        try (URLClassLoader loader = new URLClassLoader(jars, null)) {
            calls = vectorCalls(vectorLines, loader);
            objectLines = objectCallLines(loader);
        }

        deleteGenerated(outDir);
        Files.createDirectories(outDir);
        List<Path> written = new ArrayList<>();
        List<String> runs = new ArrayList<>();
        int perClass = CALLS_PER_METHOD * METHODS_PER_CLASS;
        for (int first = 0; first < calls.size(); first += perClass) {
            String name = "Vectors" + first / perClass;
            List<String> part = calls.subList(first, Math.min(calls.size(), first + perClass));
            written.add(write(outDir, name, vectorClass(name, part, runs)));
        }
        written.add(write(outDir, "ObjectLines", objectLinesClass(objectLines)));
        written.add(write(outDir, "CorpusRun", mainClass(runs)));

        StringBuilder list = new StringBuilder();
        for (Path p : written) {
            list.append(p.toAbsolutePath()).append('\n');
        }
        Files.writeString(Path.of(args[1]), list);
    }

    /** One checked call per vector line, in the order of the file. */
    private static List<String> vectorCalls(List<String> lines, ClassLoader loader) throws ClassNotFoundException {
        Map<String, Method> methods = new HashMap<>();
        List<String> calls = new ArrayList<>();
        for (int n = 0; n < lines.size(); n++) {
            String line = lines.get(n);
            if (line.isBlank()) {
                continue;
            }
            String[] words = line.trim().split("\\s+");
            String key = words[0] + "." + words[1];
            Method m = methods.get(key);
            if (m == null) {
                m = onlyMethod(loader.loadClass(words[0]), words[1]);
                methods.put(key, m);
            }
            calls.add(call(m, words, n + 1, line));
        }
        return calls;
    }

    private static Method onlyMethod(Class<?> cls, String name) {
        Method found = null;
        for (Method m : cls.getDeclaredMethods()) {
            if (m.getName().equals(name) && Modifier.isStatic(m.getModifiers())) {
                if (found != null) {
                    throw new IllegalArgumentException(cls.getName() + "." + name + " is overloaded");
                }
                found = m;
            }
        }
        if (found == null) {
            throw new IllegalArgumentException("no static method " + cls.getName() + "." + name);
        }
        return found;
    }

    /** The statement that makes one vector's call and checks its result. */
    private static String call(Method m, String[] words, int vector, String line) {
        String kind = words[2];
        int colon = List.of(words).indexOf(":");
        if (colon < 0) {
            throw new IllegalArgumentException("no ':' in vector " + vector + ": " + line);
        }
        Class<?>[] types = m.getParameterTypes();
        StringBuilder arguments = new StringBuilder();
        int w = colon + 1;
        for (int i = 0; i < types.length; i++) {
            boolean wide = types[i] == long.class || types[i] == double.class;
            long bits = word(words[w]) | (wide ? word(words[w + 1]) << 32 : 0);
            w += wide ? 2 : 1;
            arguments.append(i == 0 ? "" : ", ").append(literal(types[i], bits));
        }
        if (w != words.length) {
            throw new IllegalArgumentException("argument words do not fit " + m + " in vector " + vector + ": " + line);
        }
        String invocation = m.getDeclaringClass().getName() + "." + m.getName() + "(" + arguments + ")";
        String label = quoted(m.getDeclaringClass().getSimpleName() + "." + m.getName()) + ", " + vector;
        if (kind.equals("T")) {
            String thrown = quoted(words[3]);
            return "try { " + invocation + "; c.missed(" + label + ", " + thrown + "); } catch (Throwable t) { c.thrown("
                    + label + ", " + thrown + ", t); }";
        }
        Class<?> r = m.getReturnType();
        boolean wide = r == long.class || r == double.class;
        long want = word(words[3]) | (wide ? word(words[4]) << 32 : 0);
        if (r == boolean.class) {
            return "c.i(" + label + ", " + invocation + " ? 1 : 0, " + want + ");";
        }
        String check = r == long.class ? "j" : r == float.class ? "f" : r == double.class ? "d" : "i";
        return "c." + check + "(" + label + ", " + invocation + ", " + literal(r, want) + ");";
    }

    private static long word(String hex) {
        return Long.parseLong(hex, 16) & 0xFFFFFFFFL;
    }

    /** A Java literal of exactly these bits (any NaN for a NaN). */
    static String literal(Class<?> type, long bits) {
        if (type == int.class) {
            int v = (int) bits;
            return v > -10000 && v < 10000 ? Integer.toString(v) : "0x" + Integer.toHexString(v);
        } else if (type == long.class) {
            return "0x" + Long.toHexString(bits) + "L";
        } else if (type == float.class) {
            float f = Float.intBitsToFloat((int) bits);
            if (Float.isNaN(f)) {
                return "(0.0f / 0.0f)";
            } else if (Float.isInfinite(f)) {
                return f > 0 ? "(1.0f / 0.0f)" : "(-1.0f / 0.0f)";
            }
            String text = Float.toString(f);
            if (Float.floatToRawIntBits(Float.parseFloat(text)) != (int) bits) {
                throw new IllegalStateException("float literal " + text + " is not " + Long.toHexString(bits));
            }
            return text + "f";
        } else if (type == double.class) {
            double d = Double.longBitsToDouble(bits);
            if (Double.isNaN(d)) {
                return "(0.0 / 0.0)";
            } else if (Double.isInfinite(d)) {
                return d > 0 ? "(1.0 / 0.0)" : "(-1.0 / 0.0)";
            }
            String text = Double.toString(d);
            if (Double.doubleToRawLongBits(Double.parseDouble(text)) != bits) {
                throw new IllegalStateException("double literal " + text + " is not " + Long.toHexString(bits));
            }
            return text;
        }
        throw new IllegalArgumentException("no literal for " + type);
    }

    /** The lines the object-level calls write on the JDK. */
    private static List<String> objectCallLines(ClassLoader loader) throws ReflectiveOperationException {
        Class<?> results = loader.loadClass(PACKAGE + ".Results");
        List<String> lines = new ArrayList<>();
        InvocationHandler collect = (proxy, method, arguments) -> {
            if (!method.getName().equals("line")) {
                throw new UnsupportedOperationException(method.toString());
            }
            lines.add((String) arguments[0]);
            return null;
        };
        Object sink = Proxy.newProxyInstance(loader, new Class<?>[] {results}, collect);
        loader.loadClass(PACKAGE + ".ObjectCalls").getMethod("run", results).invoke(null, sink);
        return lines;
    }

    private static String vectorClass(String name, List<String> calls, List<String> runs) {
        StringBuilder s = header("Calls of the corpus with the vectors' arguments, in the order of their file.");
        s.append("final class ").append(name).append(" {\n");
        for (int first = 0, k = 0; first < calls.size(); first += CALLS_PER_METHOD, k++) {
            s.append("    static void run").append(k).append("(Check c) {\n");
            for (String call : calls.subList(first, Math.min(calls.size(), first + CALLS_PER_METHOD))) {
                s.append("        ").append(call).append('\n');
            }
            s.append("    }\n\n");
            runs.add(name + ".run" + k);
        }
        s.append("    private ").append(name).append("() {\n    }\n}\n");
        return s.toString();
    }

    private static String objectLinesClass(List<String> lines) {
        StringBuilder s = header("What the object-level calls wrote on the JDK, line by line.");
        s.append("final class ObjectLines {\n    static final String[] EXPECTED = {\n");
        for (String line : lines) {
            s.append("        ").append(quoted(line)).append(",\n");
        }
        s.append("    };\n\n    private ObjectLines() {\n    }\n}\n");
        return s.toString();
    }

    private static String mainClass(List<String> runs) {
        StringBuilder s = header("Runs the compiler corpus inside the runtime and checks every result against the JDK's.");
        s.append("public final class CorpusRun {\n");
        s.append("    public static void main(String[] args) {\n");
        s.append("        Check c = new Check();\n");
        s.append("        LineCheck lines = new LineCheck(c, ObjectLines.EXPECTED);\n");
        s.append("        try {\n            ObjectCalls.run(lines);\n");
        s.append("        } catch (Throwable t) {\n            c.threw(\"the object calls\", t);\n        }\n");
        s.append("        lines.finish();\n");
        for (String run : runs) {
            s.append("        try {\n            ").append(run).append("(c);\n");
            s.append("        } catch (Throwable t) {\n            c.threw(\"").append(run).append("\", t);\n        }\n");
        }
        s.append("        c.finish();\n    }\n\n    private CorpusRun() {\n    }\n}\n");
        return s.toString();
    }

    private static StringBuilder header(String summary) {
        StringBuilder s = new StringBuilder();
        s.append("// Generated by corpusdriver from the compiler corpus's results on the JDK: do not edit.\n");
        s.append("package ").append(PACKAGE).append(";\n\n");
        s.append("/** ").append(summary).append(" */\n");
        return s;
    }

    /** A Java string literal; the lines are plain ASCII, anything else is escaped. */
    static String quoted(String text) {
        StringBuilder s = new StringBuilder("\"");
        for (char ch : text.toCharArray()) {
            if (ch == '"' || ch == '\\') {
                s.append('\\').append(ch);
            } else if (ch < 0x20 || ch > 0x7E) {
                s.append(String.format("\\u%04x", (int) ch));
            } else {
                s.append(ch);
            }
        }
        return s.append('"').toString();
    }

    private static Path write(Path dir, String name, String source) throws IOException {
        Path file = dir.resolve(name + ".java");
        Files.writeString(file, source);
        return file;
    }

    /** Sources of an earlier run, so that a shorter vectors file leaves no stale class behind. */
    private static void deleteGenerated(Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            return;
        }
        try (var files = Files.list(dir)) {
            for (Path p : (Iterable<Path>) files::iterator) {
                if (p.toString().endsWith(".java")) {
                    Files.delete(p);
                }
            }
        }
    }

    private CorpusDriverSource() {
    }
}
