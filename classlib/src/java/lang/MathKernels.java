package java.lang;

/**
 * The unsigned arithmetic kernels of the runtime core that Math builds on,
 * and the raw bits of floating-point values. The kernels are the core's
 * assembler routines, bound as natives; the wrappers refuse operands outside
 * the range a kernel is defined for, since out of range it would answer a
 * meaningless value without any sign of it.
 */
final class MathKernels {
    private MathKernels() {
    }

    /** The full 64-bit product of two unsigned ints. */
    static native long umul32(int x, int y);

    /**
     * The high 64 bits of the unsigned 128-bit product, from the high-high
     * product and the high halves of the cross products: up to 2 short.
     */
    static native long mulHigh64(long a, long b);

    /** The number of significant bits of the unsigned int x (0 for 0). */
    static native int bitLength(int x);

    /**
     * a / b with the quotient's unit at bit 62: 58 quotient bits shifted
     * left by 5, bit 0 set when the division leaves a remainder. Defined for
     * unsigned 0 < b < 2^63 and a < 2b.
     */
    static long divideMantissa(long a, long b) {
        if (b <= 0 || a < 0 || a >>> 1 >= b) {
            throw new IllegalArgumentException();
        }
        return divideMantissa0(a, b);
    }

    /** 2 * floor(sqrt(m * 2^53)), defined for 0 <= m < 2^55. */
    static long sqrtMantissa(long m) {
        if (m >>> 55 != 0) {
            throw new IllegalArgumentException();
        }
        return sqrtMantissa0(m);
    }

    private static native long divideMantissa0(long a, long b);

    private static native long sqrtMantissa0(long m);
}
