package floatsweep;

import com.torv.test.Checks;

/**
 * The conversion sweep inside the runtime: every sample of Samples converted
 * by this runtime's Double and Float, compared per block with the JDK's
 * checksum (FloatExpected, computed at build time), and every text read back
 * as the value it came from; then the fixed cases one by one. A block that
 * differs is printed sample by sample. Ends with "N passed, N failed" and
 * exit status 0 only when nothing failed.
 */
public final class FloatSweep {
    private FloatSweep() {
    }

    public static void main(String[] args) {
        Checks c = new Checks("float sweep");
        for (int kind = 0; kind < Samples.KINDS; kind++) {
            sweep(c, kind);
        }
        doubleCases(c);
        floatCases(c);
        c.finish();
        Checks.exitWithTotals(0);
    }

    private static void sweep(Checks c, int kind) {
        Samples samples = new Samples(kind);
        long[] sums = FloatExpected.SUMS[kind];
        int readBackFailures = 0;
        int longerFailures = 0;
        for (int block = 0; block < sums.length; block++) {
            int start = block * FloatExpected.BLOCK;
            int end = start + FloatExpected.BLOCK < FloatExpected.COUNT ? start + FloatExpected.BLOCK : FloatExpected.COUNT;
            long sum = 0;
            for (int i = start; i < end; i++) {
                samples.draw(kind);
                if (FloatExpected.EXACT_TEXT) {
                    sum = Samples.mix(sum, samples.text, samples.bits);
                } else {
                    sum = Samples.mix(sum, samples.bits);
                    if (samples.text.length() > FloatExpected.LENGTHS[kind][block].charAt(i - start) - 'A') {
                        longerFailures++;
                        c.fail(Samples.KIND_NAMES[kind] + " sample " + i + ": text " + samples.text + " longer than the JDK's");
                    }
                }
                if (samples.readBack != samples.bits && readBackFailures++ < 10) {
                    c.fail(Samples.KIND_NAMES[kind] + " sample " + i + ": " + samples.text + " reads back as another value");
                }
            }
            if (sum == sums[block]) {
                c.pass();
            } else {
                c.fail(Samples.KIND_NAMES[kind] + " block " + block + " (samples " + start + " to " + (end - 1) + ") differs");
                printBlock(kind, start, end);
            }
        }
        c.check(readBackFailures == 0 && longerFailures == 0,
            Samples.KIND_NAMES[kind] + ": " + readBackFailures + " texts read back wrong, " + longerFailures + " too long");
    }

    private static void printBlock(int kind, int start, int end) {
        Samples again = new Samples(kind);
        for (int i = 0; i < start; i++) {
            again.draw(kind);
        }
        for (int i = start; i < end; i++) {
            again.draw(kind);
            System.out.println("  " + i + ": " + again.input + " bits " + hex(again.bits) + " text " + again.text);
        }
    }

    private static void doubleCases(Checks c) {
        for (int i = 0; i < FloatExpected.DOUBLE_CASES.length; i++) {
            String input = FloatExpected.DOUBLE_CASES[i];
            double v = Double.parseDouble(input);
            long bits = Double.doubleToLongBits(v);
            c.check(bits == FloatExpected.DOUBLE_CASE_BITS[i],
                "double case " + i + " " + input + ": bits " + hex(bits) + ", expected " + hex(FloatExpected.DOUBLE_CASE_BITS[i]));
            text(c, "double case " + i, Double.toString(v), FloatExpected.DOUBLE_CASE_TEXTS[i]);
        }
    }

    private static void floatCases(Checks c) {
        for (int i = 0; i < FloatExpected.FLOAT_CASES.length; i++) {
            String input = FloatExpected.FLOAT_CASES[i];
            float v = Float.parseFloat(input);
            int bits = Float.floatToIntBits(v);
            c.check(bits == FloatExpected.FLOAT_CASE_BITS[i],
                "float case " + i + " " + input + ": bits " + hex(bits) + ", expected " + hex(FloatExpected.FLOAT_CASE_BITS[i]));
            text(c, "float case " + i, Float.toString(v), FloatExpected.FLOAT_CASE_TEXTS[i]);
        }
    }

    private static void text(Checks c, String what, String ours, String jdk) {
        if (FloatExpected.EXACT_TEXT) {
            c.equal(jdk, ours, what + " text");
        } else {
            c.check(ours.length() <= jdk.length(), what + " text " + ours + " longer than " + jdk);
        }
    }

    private static String hex(long v) {
        return Integer.toHexString((int) (v >>> 32)) + ":" + Integer.toHexString((int) v);
    }
}
