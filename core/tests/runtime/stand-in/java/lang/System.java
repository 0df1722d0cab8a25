package java.lang;

import java.io.PrintStream;

/**
 * Compile-time stand-in: the members of System the in-runtime tests use,
 * until the class library has the clock and exit. Never part of an image.
 */
public final class System {
    public static final PrintStream out = null;
    public static final PrintStream err = null;

    private System() {
    }

    public static long currentTimeMillis() {
        throw new RuntimeException("stand-in");
    }

    public static void exit(int status) {
        throw new RuntimeException("stand-in");
    }

    public static void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length) {
        throw new RuntimeException("stand-in");
    }
}
