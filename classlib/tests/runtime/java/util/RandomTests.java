package java.util;

import com.torv.test.Checks;

/**
 * Random(42) against the JDK's java.util.Random (the answers in the
 * generated RandomVectors): every method's draws, and all of them in turn
 * with a new seed half-way. Runs inside the runtime.
 */
public final class RandomTests {
    private static final float FLOAT_SCALE = 16777216f;
    private static final double DOUBLE_SCALE = 9007199254740992.0;

    public static int run() {
        Checks c = new Checks("random");
        for (int s = 0; s < RandomVectors.NAMES.length; s++) {
            sequence(c, s);
        }
        seeds(c);
        return c.finish();
    }

    /** One draw of sequence s (the k-th); floats and doubles as the integers they scale to. */
    private static long draw(Random r, int s, int k, Checks c) {
        int bounds = RandomVectors.BOUNDS.length;
        int method = s < 4 ? s : s < 4 + bounds ? 4 : -1;
        int bound = s < 4 + bounds && s >= 4 ? RandomVectors.BOUNDS[s - 4] : 0;
        if (method < 0) {
            // All methods in turn, reseeded half-way.
            if (k == RandomVectors.DRAWS / 2) {
                r.setSeed(-7);
            }
            method = k % 5;
            bound = RandomVectors.BOUNDS[k % bounds];
        }
        switch (method) {
            case 0:
                return r.nextInt();
            case 1:
                return r.nextLong();
            case 2: {
                float f = r.nextFloat();
                long scaled = (long) (f * FLOAT_SCALE);
                if (!(f >= 0 && f < 1 && scaled / FLOAT_SCALE == f)) {
                    c.fail("nextFloat off its grid at draw " + k);
                }
                return scaled;
            }
            case 3: {
                double d = r.nextDouble();
                long scaled = (long) (d * DOUBLE_SCALE);
                if (!(d >= 0 && d < 1 && scaled / DOUBLE_SCALE == d)) {
                    c.fail("nextDouble off its grid at draw " + k);
                }
                return scaled;
            }
            default: {
                int v = r.nextInt(bound);
                if (v < 0 || v >= bound) {
                    c.fail("nextInt(" + bound + ") out of range at draw " + k);
                }
                return v;
            }
        }
    }

    private static void sequence(Checks c, int s) {
        String name = RandomVectors.NAMES[s];
        Random r = new Random(42);
        int h = 0;
        for (int k = 0; k < RandomVectors.DRAWS; k++) {
            long v = draw(r, s, k, c);
            if (k < 3) {
                c.check(v == RandomVectors.FIRST[s][k], name + " draw " + k);
            }
            h = RandomVectors.mix(RandomVectors.mix(h, (int) v), (int) (v >>> 32));
            if ((k + 1) % RandomVectors.DRAWS_PER_HASH == 0) {
                int block = k / RandomVectors.DRAWS_PER_HASH;
                c.check(h == RandomVectors.HASHES[s][block], name + " draws of block " + block);
                h = 0;
            }
        }
    }

    private static void seeds(Checks c) {
        Random a = new Random(42);
        a.nextLong();
        a.setSeed(42);
        c.check(a.nextInt() == RandomVectors.FIRST[0][0], "setSeed starts the sequence again");
        Random b = new Random(123);
        Random d = new Random(123);
        c.check(b.nextLong() == d.nextLong(), "equal seeds, equal draws");
        int[] bad = {0, -1, 0x80000000};
        for (int i = 0; i < bad.length; i++) {
            final int n = bad[i];
            c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
                public void run() {
                    new Random(1).nextInt(n);
                }
            }, "nextInt(" + n + ")");
        }
        // Random() takes the clock alone: two made in one millisecond agree.
        for (int tries = 0; tries < 20; tries++) {
            long before = System.currentTimeMillis();
            Random first = new Random();
            Random second = new Random();
            Random seeded = new Random(before);
            if (System.currentTimeMillis() == before) {
                long v = first.nextLong();
                c.check(v == second.nextLong() && v == seeded.nextLong(), "Random() seeds with the clock");
                return;
            }
        }
    }

    private RandomTests() {
    }
}
