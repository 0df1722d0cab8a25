package bench;

/**
 * Virtual and interface calls in a loop over objects of three classes, so
 * that no call site sees a single target.
 */
final class Calls {
    static final int ITERATIONS = 4000000;

    interface Mixer {
        int mix(int x);
    }

    abstract static class Step implements Mixer {
        final int k;

        Step(int k) {
            this.k = k;
        }

        abstract int step(int x);
    }

    static final class Add extends Step {
        Add(int k) {
            super(k);
        }

        int step(int x) {
            return x + k;
        }

        public int mix(int x) {
            return x ^ k;
        }
    }

    static final class Mul extends Step {
        Mul(int k) {
            super(k);
        }

        int step(int x) {
            return x * k;
        }

        public int mix(int x) {
            return x + (x >>> 7);
        }
    }

    static final class Rot extends Step {
        Rot(int k) {
            super(k);
        }

        int step(int x) {
            return (x << k) | (x >>> (32 - k));
        }

        public int mix(int x) {
            return x - k;
        }
    }

    static int run() {
        Step[] steps = {new Add(7), new Mul(31), new Rot(5), new Add(1)};
        Mixer[] mixers = {steps[2], steps[0], steps[3], steps[1]};
        int x = 1;
        for (int i = 0; i < ITERATIONS; i++) {
            x = steps[i & 3].step(x);
            x = mixers[i & 3].mix(x);
        }
        return x;
    }
}
