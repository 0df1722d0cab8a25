package floatsweep;

/**
 * The values of the conversion sweep, drawn the same way inside the runtime
 * and on the JDK (this class is compiled for both): one splitmix64 stream
 * per kind, seeded by the kind, so sample i of a kind never depends on how
 * many samples of other kinds were drawn.
 *
 * Kinds: doubles from random bit patterns, decimal texts of random length
 * and magnitude read as doubles, and the same two for floats.
 */
public final class Samples {
    public static final int DOUBLE_BITS = 0;
    public static final int DOUBLE_TEXT = 1;
    public static final int FLOAT_BITS = 2;
    public static final int FLOAT_TEXT = 3;
    public static final int KINDS = 4;
    public static final String[] KIND_NAMES = {"double bits", "double texts", "float bits", "float texts"};

    private long state;

    // What the last draw made: the text read (decimal kinds), the value's
    // bits, its text and the bits its text reads back as (NaN and the
    // infinities, whose texts are no decimal numbers, as their own bits).
    public String input;
    public long bits;
    public String text;
    public long readBack;

    public Samples(int kind) {
        state = 0x5DEECE66DL * (kind + 1);
    }

    public long nextLong() {
        state += 0x9E3779B97F4A7C15L;
        long z = state;
        z = (z ^ (z >>> 30)) * 0xBF58476D1CE4E5B9L;
        z = (z ^ (z >>> 27)) * 0x94D049BB133111EBL;
        return z ^ (z >>> 31);
    }

    /** Uniform in 0..bound-1 for bound > 0. */
    public int nextInt(int bound) {
        return (int) ((nextLong() >>> 33) % bound);
    }

    /**
     * A decimal text: an optional '-', 1 to 20 digits (the first not zero)
     * with the point anywhere or nowhere, and an exponent from minExponent to
     * maxExponent (omitted when zero).
     */
    public String nextText(int minExponent, int maxExponent) {
        StringBuffer b = new StringBuffer();
        if (nextInt(2) == 0) {
            b.append('-');
        }
        int digits = 1 + nextInt(20);
        int point = nextInt(digits + 2);
        for (int i = 0; i < digits; i++) {
            if (i == point) {
                b.append('.');
            }
            b.append((char) ('0' + (i == 0 ? 1 + nextInt(9) : nextInt(10))));
        }
        int exponent = minExponent + nextInt(maxExponent - minExponent + 1);
        if (exponent != 0) {
            b.append('e').append(exponent);
        }
        return b.toString();
    }

    /** Draws the next sample of kind and converts it both ways. */
    public void draw(int kind) {
        if (kind == DOUBLE_BITS || kind == DOUBLE_TEXT) {
            double v;
            if (kind == DOUBLE_BITS) {
                input = "";
                v = Double.longBitsToDouble(nextLong());
            } else {
                input = nextText(-345, 310);
                v = Double.parseDouble(input);
            }
            bits = Double.doubleToLongBits(v);
            text = Double.toString(v);
            readBack = v != v || Double.isInfinite(v) ? bits : Double.doubleToLongBits(Double.parseDouble(text));
        } else {
            float v;
            if (kind == FLOAT_BITS) {
                input = "";
                v = Float.intBitsToFloat((int) nextLong());
            } else {
                input = nextText(-50, 40);
                v = Float.parseFloat(input);
            }
            bits = Float.floatToIntBits(v);
            text = Float.toString(v);
            readBack = v != v || Float.isInfinite(v) ? bits : Float.floatToIntBits(Float.parseFloat(text));
        }
    }

    /** Adds a text and a bit pattern to a block's checksum. */
    public static long mix(long sum, String text, long bits) {
        for (int i = 0; i < text.length(); i++) {
            sum = sum * 1000003L + text.charAt(i);
        }
        return (sum * 1000003L) ^ bits;
    }

    /** Adds a bit pattern alone. */
    public static long mix(long sum, long bits) {
        return (sum * 1000003L) ^ bits;
    }
}
