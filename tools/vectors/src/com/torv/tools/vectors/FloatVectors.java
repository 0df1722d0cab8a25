package com.torv.tools.vectors;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.SplittableRandom;

/**
 * Vector files of the {@code SoftFloat} helpers, with the
 * expected results computed by the JDK's own float and double arithmetic.
 *
 * <p>One file per helper, named after it without the class prefix ("dadd",
 * "f2l"). A record holds the operands' bit patterns, then the JDK's result
 * (a float or double as its raw bits; longs and doubles low word first).
 * Each helper gets its table of edge operands (crossed with itself for the
 * two-operand helpers), then {@link Main#RANDOM_RECORDS} random operands from
 * a mix of distributions.
 *
 * <p>Operands are generated and written as bit patterns, never through a float
 * or double variable, so signalling NaNs and NaN payloads reach the target
 * exactly as chosen. Where the JDK's result is a NaN its bits are the JDK's
 * own choice: the test then checks the NaN rules instead.
 *
 * <p>Record layouts (words; a double or long is two words, low word first):
 * <pre>
 * dadd dsub dmul ddiv drem    x:2, y:2   -&gt; double:2
 * fadd fsub fmul fdiv frem    x, y       -&gt; float
 * dneg                        x:2        -&gt; double:2
 * fneg                        x          -&gt; float
 * i2d l2d f2d                 int | long:2 | float      -&gt; double:2
 * i2f l2f d2f                 int | long:2 | double:2   -&gt; float
 * d2i f2i                     double:2 | float          -&gt; int
 * d2l f2l                     double:2 | float          -&gt; long:2
 * dcmpl dcmpg                 x:2, y:2   -&gt; int
 * fcmpl fcmpg                 x, y       -&gt; int
 * </pre>
 */
final class FloatVectors {

    /** An IEEE 754 binary format, as far as drawing operands needs it. */
    private record Format(int width, int fracBits) {
        int expMax() { return (1 << (width - 1 - fracBits)) - 1; }

        int bias() { return expMax() >> 1; }

        long mask() { return width == 64 ? -1L : (1L << width) - 1; }

        long fracMask() { return (1L << fracBits) - 1; }

        long pack(boolean negative, int expField, long frac) {
            return (negative ? 1L << (width - 1) : 0) | ((long) expField << fracBits) | (frac & fracMask());
        }

        /** Random sign and fraction; the exponent field is clamped to the finite range. */
        long withExponent(SplittableRandom r, int expField) {
            return pack(r.nextBoolean(), Math.max(0, Math.min(expMax() - 1, expField)), r.nextLong());
        }

        /** The bits of a double value that this format represents exactly. */
        long exact(double v) {
            return width == 64 ? Double.doubleToRawLongBits(v) : Float.floatToRawIntBits((float) v) & mask();
        }
    }

    private static final Format DOUBLE = new Format(64, 52);
    private static final Format FLOAT = new Format(32, 23);

    /** Operand kinds: how an operand is written and which edge table it uses. */
    private enum Kind {
        DOUBLE_BITS(doubleEdges()), FLOAT_BITS(floatEdges()), INT(intEdges()), LONG(longEdges());

        final long[] edges;

        Kind(long[] edges) { this.edges = edges; }

        int words() { return this == DOUBLE_BITS || this == LONG ? 2 : 1; }

        void write(VectorWriter w, long operand) {
            if (words() == 2) {
                w.l(operand);
            } else {
                w.i((int) operand);
            }
        }
    }

    /** Fills the operands of one random record. */
    private interface Draw {
        void next(SplittableRandom r, long[] operands);
    }

    /** Writes the JDK's result for one record's operands. */
    private interface Result {
        void write(VectorWriter w, long[] operands);
    }

    private record Operation(String name, Kind kind, int arity, int resultWords, Draw draw, Result result) {}

    static void write(Path dir, long seed) throws IOException {
        for (Operation op : operations()) {
            write(dir, seed, op);
        }
    }

    private static List<Operation> operations() {
        Kind d = Kind.DOUBLE_BITS;
        Kind f = Kind.FLOAT_BITS;
        Draw dPairs = (r, o) -> pair(DOUBLE, r, o);
        Draw fPairs = (r, o) -> pair(FLOAT, r, o);
        Draw dSingles = (r, o) -> o[0] = operand(DOUBLE, r);
        Draw fSingles = (r, o) -> o[0] = operand(FLOAT, r);
        return List.of(
                new Operation("dadd", d, 2, 2, dPairs, (w, a) -> w.d(dv(a[0]) + dv(a[1]))),
                new Operation("dsub", d, 2, 2, dPairs, (w, a) -> w.d(dv(a[0]) - dv(a[1]))),
                new Operation("dmul", d, 2, 2, dPairs, (w, a) -> w.d(dv(a[0]) * dv(a[1]))),
                new Operation("ddiv", d, 2, 2, dPairs, (w, a) -> w.d(dv(a[0]) / dv(a[1]))),
                new Operation("drem", d, 2, 2, dPairs, (w, a) -> w.d(dv(a[0]) % dv(a[1]))),
                new Operation("fadd", f, 2, 1, fPairs, (w, a) -> w.f(fv(a[0]) + fv(a[1]))),
                new Operation("fsub", f, 2, 1, fPairs, (w, a) -> w.f(fv(a[0]) - fv(a[1]))),
                new Operation("fmul", f, 2, 1, fPairs, (w, a) -> w.f(fv(a[0]) * fv(a[1]))),
                new Operation("fdiv", f, 2, 1, fPairs, (w, a) -> w.f(fv(a[0]) / fv(a[1]))),
                new Operation("frem", f, 2, 1, fPairs, (w, a) -> w.f(fv(a[0]) % fv(a[1]))),
                new Operation("dneg", d, 1, 2, dSingles, (w, a) -> w.d(-dv(a[0]))),
                new Operation("fneg", f, 1, 1, fSingles, (w, a) -> w.f(-fv(a[0]))),
                new Operation("i2d", Kind.INT, 1, 2, (r, o) -> o[0] = integer(r, 32, 53),
                        (w, a) -> w.d((int) a[0])),
                new Operation("l2d", Kind.LONG, 1, 2, (r, o) -> o[0] = integer(r, 64, 53),
                        (w, a) -> w.d((double) a[0])),
                new Operation("f2d", f, 1, 2, fSingles, (w, a) -> w.d(fv(a[0]))),
                new Operation("i2f", Kind.INT, 1, 1, (r, o) -> o[0] = integer(r, 32, 24),
                        (w, a) -> w.f((float) (int) a[0])),
                new Operation("l2f", Kind.LONG, 1, 1, (r, o) -> o[0] = integer(r, 64, 24),
                        (w, a) -> w.f((float) a[0])),
                new Operation("d2f", d, 1, 1, (r, o) -> o[0] = r.nextBoolean() ? floatRounding(r) : operand(DOUBLE, r),
                        (w, a) -> w.f((float) dv(a[0]))),
                new Operation("d2i", d, 1, 1, (r, o) -> o[0] = toInteger(DOUBLE, r, 32),
                        (w, a) -> w.i((int) dv(a[0]))),
                new Operation("f2i", f, 1, 1, (r, o) -> o[0] = toInteger(FLOAT, r, 32),
                        (w, a) -> w.i((int) fv(a[0]))),
                new Operation("d2l", d, 1, 2, (r, o) -> o[0] = toInteger(DOUBLE, r, 64),
                        (w, a) -> w.l((long) dv(a[0]))),
                new Operation("f2l", f, 1, 2, (r, o) -> o[0] = toInteger(FLOAT, r, 64),
                        (w, a) -> w.l((long) fv(a[0]))),
                new Operation("dcmpl", d, 2, 1, dPairs, (w, a) -> w.i(compare(dv(a[0]), dv(a[1]), -1))),
                new Operation("dcmpg", d, 2, 1, dPairs, (w, a) -> w.i(compare(dv(a[0]), dv(a[1]), 1))),
                new Operation("fcmpl", f, 2, 1, fPairs, (w, a) -> w.i(compare(fv(a[0]), fv(a[1]), -1))),
                new Operation("fcmpg", f, 2, 1, fPairs, (w, a) -> w.i(compare(fv(a[0]), fv(a[1]), 1))));
    }

    private static void write(Path dir, long seed, Operation op) throws IOException {
        // A stream of its own per helper: adding a helper leaves the others' records alone.
        SplittableRandom r = new SplittableRandom(seed * 31 + op.name().hashCode());
        long[] operands = new long[op.arity()];
        try (VectorWriter w = new VectorWriter(dir, op.name(), op.arity() * op.kind().words(), op.resultWords())) {
            long[] edges = op.kind().edges;
            if (op.arity() == 1) {
                for (long x : edges) {
                    operands[0] = x;
                    record(w, op, operands);
                }
            } else {
                for (long x : edges) {
                    for (long y : edges) {
                        operands[0] = x;
                        operands[1] = y;
                        record(w, op, operands);
                    }
                }
            }
            for (int i = 0; i < Main.RANDOM_RECORDS; i++) {
                op.draw().next(r, operands);
                record(w, op, operands);
            }
        }
    }

    private static void record(VectorWriter w, Operation op, long[] operands) throws IOException {
        for (long operand : operands) {
            op.kind().write(w, operand);
        }
        op.result().write(w, operands);
        w.end();
    }

    private static double dv(long bits) { return Double.longBitsToDouble(bits); }

    private static float fv(long bits) { return Float.intBitsToFloat((int) bits); }

    /** Java's dcmpl / dcmpg: the NaN case is the only difference. */
    private static int compare(double x, double y, int unordered) {
        return x < y ? -1 : x == y ? 0 : x > y ? 1 : unordered;
    }

    private static int compare(float x, float y, int unordered) {
        return x < y ? -1 : x == y ? 0 : x > y ? 1 : unordered;
    }

    // ---- Random operands -------------------------------------------------------------

    /** One floating-point operand from a mix of distributions. */
    private static long operand(Format f, SplittableRandom r) {
        switch (r.nextInt(6)) {
            case 0: // uniform raw bits: every exponent, infinities and NaNs included
                return r.nextLong() & f.mask();
            case 1: // moderate magnitudes around 1
                return f.withExponent(r, f.bias() - 20 + r.nextInt(41));
            case 2: { // small integers and short binary fractions, exact in the format
                int k = r.nextInt(-4096, 4097);
                return f.exact(k / (double) (1 << r.nextInt(9)));
            }
            case 3: // subnormals and the smallest normals
                return f.pack(r.nextBoolean(), r.nextInt(3), r.nextLong());
            case 4: { // few significant bits: exact products and sums, ties
                int kept = r.nextInt(f.fracBits() + 1);
                long frac = r.nextLong() & (f.fracMask() << (f.fracBits() - kept));
                return f.pack(r.nextBoolean(), f.bias() - 30 + r.nextInt(61), frac);
            }
            default: // an edge value
                long[] edges = f == DOUBLE ? Kind.DOUBLE_BITS.edges : Kind.FLOAT_BITS.edges;
                return edges[r.nextInt(edges.length)];
        }
    }

    /** Two floating-point operands, related so that the interesting paths are taken. */
    private static void pair(Format f, SplittableRandom r, long[] out) {
        switch (r.nextInt(6)) {
            case 0: // independent
                out[0] = operand(f, r);
                out[1] = operand(f, r);
                break;
            case 1: { // close exponents: alignment, cancellation, rounding
                int ex = r.nextInt(f.expMax());
                int spread = r.nextBoolean() ? 3 : f.fracBits() + 4;
                out[0] = f.withExponent(r, ex);
                out[1] = f.withExponent(r, ex + r.nextInt(-spread, spread + 1));
                break;
            }
            case 2: { // neighbours: a few last places apart, either sign
                out[0] = operand(f, r);
                long y = (out[0] + r.nextInt(-4, 5)) & f.mask();
                out[1] = r.nextBoolean() ? y : y ^ (1L << (f.width() - 1));
                break;
            }
            case 3: { // product or quotient near underflow or overflow
                int ex = r.nextInt(f.expMax());
                int target = r.nextBoolean()
                        ? r.nextInt(-f.fracBits() - 3, 4)
                        : r.nextInt(f.expMax() - 3, f.expMax() + 2);
                int ey = r.nextBoolean() ? target - ex + f.bias() : ex - target + f.bias();
                out[0] = f.withExponent(r, ex);
                out[1] = f.withExponent(r, ey);
                break;
            }
            case 4: // equal, opposite or both zero: x - x, x + -x, comparisons of equals
                out[0] = operand(f, r);
                out[1] = r.nextBoolean() ? out[0] : out[0] ^ (1L << (f.width() - 1));
                if (r.nextInt(4) == 0) {
                    out[0] &= 1L << (f.width() - 1);
                    out[1] &= 1L << (f.width() - 1);
                }
                break;
            default: { // huge exponent differences: long remainders, far alignments
                out[0] = f.withExponent(r, f.expMax() - 1 - r.nextInt(64));
                out[1] = f.withExponent(r, r.nextInt(64));
                if (r.nextBoolean()) {
                    long t = out[0];
                    out[0] = out[1];
                    out[1] = t;
                }
                break;
            }
        }
    }

    /**
     * An integer of {@code width} bits for a conversion to a format of
     * {@code precision} significant bits, often on a rounding boundary.
     */
    private static long integer(SplittableRandom r, int width, int precision) {
        int kind = r.nextInt(4);
        if (kind == 2 && precision >= width - 1) {
            kind = 1; // the format holds every such integer (int to double): no halfway cases
        }
        long value;
        switch (kind) {
            case 0: // uniform
                value = r.nextLong();
                break;
            case 1: // random bit length
                value = r.nextLong() >> r.nextInt(width);
                break;
            case 2: { // halfway between two neighbours of the format, or one off it
                int shift = 1 + r.nextInt(width - 1 - precision);
                long m = (1L << (precision - 1)) | (r.nextLong() & ((1L << (precision - 1)) - 1));
                value = (m << shift) + (1L << (shift - 1)) + r.nextInt(-1, 2);
                if (r.nextBoolean()) {
                    value = -value;
                }
                break;
            }
            default: {
                long[] edges = width == 32 ? Kind.INT.edges : Kind.LONG.edges;
                return edges[r.nextInt(edges.length)];
            }
        }
        return width == 32 ? (int) value : value;
    }

    /** A double near the rounding boundaries of float: halfway cases, one off, subnormal floats. */
    private static long floatRounding(SplittableRandom r) {
        int e = r.nextInt(-152, 129); // unbiased exponent
        // Bits of the double's fraction below float precision (more for subnormal floats).
        int cut = Math.min(52, 29 + Math.max(0, -126 - e));
        long half = 1L << (cut - 1);
        long low = switch (r.nextInt(4)) {
            case 0 -> half;
            case 1 -> half - 1;
            case 2 -> half + 1;
            default -> r.nextLong() & ((half << 1) - 1);
        };
        long frac = (r.nextLong() & ~((half << 1) - 1)) | low;
        return DOUBLE.pack(r.nextBoolean(), e + DOUBLE.bias(), frac);
    }

    /** An operand for a conversion to an integer of {@code width} bits: mostly in or near its range. */
    private static long toInteger(Format f, SplittableRandom r, int width) {
        switch (r.nextInt(3)) {
            case 0:
                return operand(f, r);
            case 1: // unbiased exponent from -2 to width + 2
                return f.withExponent(r, f.bias() - 2 + r.nextInt(width + 5));
            default: // at the limits: 2^(width-2) up to 2^width
                return f.withExponent(r, f.bias() + width - 2 + r.nextInt(3));
        }
    }

    // ---- Edge tables -----------------------------------------------------------------

    private static long[] doubleEdges() {
        long[] positive = {
            0L, 1L, 2L, 3L, // zero, Double.MIN_VALUE and its first multiples
            0x0008000000000000L, 0x000FFFFFFFFFFFFFL, // a middle and the largest subnormal
            0x0010000000000000L, 0x0010000000000001L, 0x001FFFFFFFFFFFFFL, // MIN_NORMAL and neighbours
            0x7FEFFFFFFFFFFFFFL, 0x7FEFFFFFFFFFFFFEL, 0x7FE0000000000000L, // MAX_VALUE, 2^1023
            0x7FF0000000000000L, // infinity
            bits(0.5), bits(1.0), bits(Math.nextUp(1.0)), bits(Math.nextDown(1.0)), bits(1.5), bits(2.0),
            bits(3.0), bits(10.0), bits(0.1), bits(0.2), bits(0.3), bits(1e308), bits(1e-308),
            bits(0x1p52), bits(0x1p53), bits(0x1p53 + 2), bits(0x1p54), bits(0x1p24), bits(16777217.0),
            // conversions to int and long: in range, one past, exactly at the limits
            bits(2147483647.0), bits(2147483647.5), bits(2147483648.0), bits(2147483648.5),
            bits(2147483649.0), bits(4294967296.0), bits(0x1p62), bits(Math.nextDown(0x1p63)),
            bits(0x1p63), bits(0x1p64), bits(1e19), bits(0.9999999999999999),
            // conversions to float: its limits and halfway cases
            bits(Float.MAX_VALUE), 0x47EFFFFFF0000000L, 0x47EFFFFFEFFFFFFFL, 0x47EFFFFFF0000001L,
            bits(Float.MIN_VALUE), bits(0x1p-150), bits(Math.nextUp(0x1p-150)), bits(0x1.8p-149),
            bits(Float.MIN_NORMAL), bits(1 + 0x1p-24), bits(1 + 0x1p-24 + 0x1p-52), bits(1 + 0x3p-24),
        };
        long[] nan = {
            0x7FF8000000000000L, 0xFFF8000000000000L, 0x7FF8000000000123L, 0xFFFC00000000ABCDL,
            0x7FFFFFFFFFFFFFFFL, // quiet
            0x7FF0000000000001L, 0xFFF0000000000001L, 0x7FF4000000000000L, 0x7FF7FFFFFFFFFFFFL, // signalling
        };
        return withNegatives(positive, 1L << 63, nan);
    }

    private static long[] floatEdges() {
        long[] positive = {
            0L, 1L, 2L, 3L, 0x00400000L, 0x007FFFFFL, // zero and subnormals
            0x00800000L, 0x00800001L, 0x00FFFFFFL, // MIN_NORMAL and neighbours
            0x7F7FFFFFL, 0x7F7FFFFEL, 0x7F000000L, 0x7F800000L, // MAX_VALUE, 2^127, infinity
            fbits(0.5f), fbits(1f), fbits(Math.nextUp(1f)), fbits(Math.nextDown(1f)), fbits(1.5f), fbits(2f),
            fbits(3f), fbits(10f), fbits(0.1f), fbits(0.2f), fbits(0.3f), fbits(1e38f), fbits(1e-38f),
            fbits(0x1p23f), fbits(0x1p24f), fbits(0x1p24f + 2), fbits(0x1p25f), fbits(16777215f),
            // conversions to int and long
            fbits(Math.nextDown(0x1p31f)), fbits(0x1p31f), fbits(0x1p32f), fbits(Math.nextDown(0x1p63f)),
            fbits(0x1p63f), fbits(0x1p64f), fbits(1e10f), fbits(0.99999994f),
        };
        long[] nan = {
            0x7FC00000L, 0xFFC00000L, 0x7FC00123L, 0xFFE0ABCDL, 0x7FFFFFFFL, // quiet
            0x7F800001L, 0xFF800001L, 0x7FA00000L, 0x7FBFFFFFL, // signalling
        };
        return withNegatives(positive, 1L << 31, nan);
    }

    private static long[] intEdges() {
        List<Long> values = new ArrayList<>(List.of(0L, 1L, 2L, 3L, 123456789L,
                (long) Integer.MAX_VALUE, Integer.MAX_VALUE - 1L,
                0x7FFFFF80L, 0x7FFFFFBFL, 0x7FFFFFC0L, 0x7FFFFFC1L, // float ties below 2^31
                0x40000000L));
        boundaries(values, 24, 31);
        long[] positive = values.stream().mapToLong(Long::longValue).toArray();
        long[] all = new long[2 * positive.length + 1];
        for (int i = 0; i < positive.length; i++) {
            all[2 * i] = positive[i];
            all[2 * i + 1] = -positive[i];
        }
        all[all.length - 1] = Integer.MIN_VALUE;
        return all;
    }

    private static long[] longEdges() {
        List<Long> values = new ArrayList<>(List.of(0L, 1L, 2L, 3L, Long.MAX_VALUE, Long.MAX_VALUE - 1,
                (long) Integer.MAX_VALUE, 0x80000000L, 0x100000001L, 123456789012345678L,
                // double spacing below 2^63 is 1024: ties and one off them
                0x7FFFFFFFFFFFFC00L, 0x7FFFFFFFFFFFFDFFL, 0x7FFFFFFFFFFFFE00L, 0x7FFFFFFFFFFFFE01L,
                0x7FFFFFFFFFFFFA00L, 0x7FFFFF8000000000L, 0x7FFFFFBFFFFFFFFFL, 0x7FFFFFC000000000L));
        boundaries(values, 24, 63);
        boundaries(values, 53, 63);
        long[] positive = values.stream().mapToLong(Long::longValue).toArray();
        long[] all = new long[2 * positive.length + 1];
        for (int i = 0; i < positive.length; i++) {
            all[2 * i] = positive[i];
            all[2 * i + 1] = -positive[i];
        }
        all[all.length - 1] = Long.MIN_VALUE;
        return all;
    }

    /**
     * For every third p from precision up to limit: 2^p, 2^p - 1, and with s
     * the spacing of the format's values above 2^p, the tie 2^p + s/2 (rounds
     * down to even), one above it, and the tie 2^p + 3s/2 (rounds up to even).
     */
    private static void boundaries(List<Long> values, int precision, int limit) {
        for (int p = precision; p < limit; p += 3) {
            long b = 1L << p;
            long step = 1L << (p - precision + 1);
            values.add(b);
            values.add(b - 1);
            values.add(b + step / 2);
            values.add(b + step / 2 + 1);
            values.add(b + 3 * step / 2);
        }
    }

    /** Each positive value, then its negative; the NaNs are listed with both signs already. */
    private static long[] withNegatives(long[] positive, long signBit, long[] nan) {
        long[] all = new long[2 * positive.length + nan.length];
        for (int i = 0; i < positive.length; i++) {
            all[2 * i] = positive[i];
            all[2 * i + 1] = positive[i] | signBit;
        }
        System.arraycopy(nan, 0, all, 2 * positive.length, nan.length);
        return all;
    }

    private static long bits(double v) { return Double.doubleToRawLongBits(v); }

    private static long fbits(float v) { return Float.floatToRawIntBits(v) & 0xFFFFFFFFL; }

    private FloatVectors() {}
}
