package com.torv.tests.corpus;

import java.io.IOException;
import java.io.PrintWriter;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;

/**
 * Expected results of the compiler corpus, computed by running the corpus
 * classes on the JDK. Every public static method whose arguments are int,
 * long, float or double and whose result is one of those or boolean is run
 * over edge values of its argument types (every combination for up to two
 * arguments, a fixed spread of combinations beyond), and each run becomes one
 * line:
 *
 * <pre>
 * class method kind result-words... : argument-words...
 * </pre>
 *
 * kind is I, J, F or D (a float or double result whose NaN may be any NaN),
 * or T followed by the name of the exception the JDK threw. Words are hex,
 * a long or double as its low word then its high word, as compiled code
 * passes them.
 *
 * Usage: corpusvectors out-file corpus.jar class...
 */
public final class CorpusVectors {
    private static final int[] INTS = {
        0, 1, -1, 2, -2, 7, -8, 31, 32, 33, 63, 64, 255, 1000, -1000, 65535, 65536, 0x12345678,
        Integer.MIN_VALUE, Integer.MIN_VALUE + 1, Integer.MAX_VALUE,
    };
    private static final long[] LONGS = {
        0, 1, -1, 7, -8, 63, 64, 1000000007L, 0x80000000L, 0xFFFFFFFFL, 1L << 32, -(1L << 32),
        0x123456789ABCDEFL, Long.MIN_VALUE, Long.MIN_VALUE + 1, Long.MAX_VALUE,
    };
    private static final float[] FLOATS = {
        0f, -0f, 1f, -1f, 0.5f, 1.5f, 2.5f, -2.5f, 0.1f, 3e9f, -3e9f, 1e19f, -1e19f, 16777217f, 1e-10f,
        Float.MIN_VALUE, -Float.MIN_VALUE, Float.MIN_NORMAL, Float.MAX_VALUE, Float.POSITIVE_INFINITY,
        Float.NEGATIVE_INFINITY, Float.NaN,
    };
    private static final double[] DOUBLES = {
        0d, -0d, 1d, -1d, 0.5, 1.5, 2.5, -2.5, 0.1, 3e9, -3e9, 9.3e18, 1e19, -1e19, 9007199254740993d, 1e300,
        1e-300, Double.MIN_VALUE, -Double.MIN_VALUE, Double.MIN_NORMAL, Double.MAX_VALUE, (double) Float.MAX_VALUE * 2,
        Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN,
    };
    /** Runs per method with more than two arguments. */
    private static final int SPREAD = 300;

    public static void main(String[] args) throws Exception {
        if (args.length < 3) {
            System.err.println("usage: corpusvectors out-file corpus.jar class...");
            System.exit(2);
        }
        URL jar = Path.of(args[1]).toUri().toURL();
        List<String> lines = new ArrayList<>();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {jar}, null)) {
            for (int i = 2; i < args.length; i++) {
                Class<?> cls = loader.loadClass(args[i]);
                Method[] methods = cls.getDeclaredMethods();
                Arrays.sort(methods, Comparator.comparing(Method::getName));
                for (Method m : methods) {
                    if (runnable(m)) {
                        vectors(cls.getName(), m, lines);
                    }
                }
            }
        }
        Path out = Path.of(args[0]);
        Files.createDirectories(out.toAbsolutePath().getParent());
        try (PrintWriter w = new PrintWriter(Files.newBufferedWriter(out))) {
            for (String line : lines) {
                w.println(line);
            }
        }
    }

    private static boolean runnable(Method m) {
        int mods = m.getModifiers();
        if (!Modifier.isStatic(mods) || !Modifier.isPublic(mods) || m.getParameterCount() == 0) {
            return false;
        }
        for (Class<?> p : m.getParameterTypes()) {
            if (values(p) == null) {
                return false;
            }
        }
        Class<?> r = m.getReturnType();
        return r == boolean.class || values(r) != null;
    }

    private static Object[] values(Class<?> type) {
        if (type == int.class) {
            return Arrays.stream(INTS).boxed().toArray();
        } else if (type == long.class) {
            return Arrays.stream(LONGS).boxed().toArray();
        } else if (type == float.class) {
            Object[] v = new Object[FLOATS.length];
            for (int i = 0; i < v.length; i++) {
                v[i] = FLOATS[i];
            }
            return v;
        } else if (type == double.class) {
            return Arrays.stream(DOUBLES).boxed().toArray();
        }
        return null;
    }

    private static void vectors(String className, Method m, List<String> lines) throws IllegalAccessException {
        Class<?>[] types = m.getParameterTypes();
        Object[][] choices = new Object[types.length][];
        long combinations = 1;
        for (int i = 0; i < types.length; i++) {
            choices[i] = values(types[i]);
            combinations *= choices[i].length;
        }
        long runs = types.length <= 2 ? combinations : Math.min(combinations, SPREAD);
        for (long run = 0; run < runs; run++) {
            Object[] arguments = new Object[types.length];
            long k = types.length <= 2 ? run : run * 7919 + run / 3;
            for (int i = 0; i < types.length; i++) {
                arguments[i] = choices[i][(int) (k % choices[i].length)];
                k /= choices[i].length;
                if (types.length > 2) {
                    k += run;
                }
            }
            lines.add(className + " " + m.getName() + " " + result(m, arguments) + " :" + words(arguments));
        }
    }

    private static String result(Method m, Object[] arguments) throws IllegalAccessException {
        Object value;
        try {
            value = m.invoke(null, arguments);
        } catch (InvocationTargetException e) {
            return "T " + e.getCause().getClass().getName();
        }
        Class<?> r = m.getReturnType();
        String kind = r == long.class ? "J" : r == float.class ? "F" : r == double.class ? "D" : "I";
        return kind + words(new Object[] {value});
    }

    private static String words(Object[] values) {
        StringBuilder text = new StringBuilder();
        for (Object v : values) {
            long bits;
            boolean wide = false;
            if (v instanceof Integer i) {
                bits = i;
            } else if (v instanceof Boolean b) {
                bits = b ? 1 : 0;
            } else if (v instanceof Float f) {
                bits = Float.floatToRawIntBits(f);
            } else if (v instanceof Long l) {
                bits = l;
                wide = true;
            } else {
                bits = Double.doubleToRawLongBits((Double) v);
                wide = true;
            }
            text.append(String.format(" %08x", (int) bits));
            if (wide) {
                text.append(String.format(" %08x", (int) (bits >>> 32)));
            }
        }
        return text.toString();
    }

    private CorpusVectors() {
    }
}
