package bench;

/**
 * Square root by Newton's method, the same steps as the C kernel's. The
 * class library has no Math.sqrt yet; starting at or above the root, each
 * step decreases until rounding stops it.
 */
final class Sqrt {
    static double of(double x) {
        if (x <= 0) {
            return 0;
        }
        double r = x > 1 ? x : 1;
        while (true) {
            double next = 0.5 * (r + x / r);
            if (next >= r) {
                return r;
            }
            r = next;
        }
    }
}
