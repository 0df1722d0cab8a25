package java.lang;

/** Numeric helpers. */
public final class Math {
    private Math() {
    }

    /** The larger of a and b; a when they are equal. */
    public static int max(int a, int b) {
        return a >= b ? a : b;
    }

    /** The smaller of a and b; a when they are equal. */
    public static int min(int a, int b) {
        return a <= b ? a : b;
    }
}
