/**
 * Math as a program uses it: points on a circle, distances and rounding,
 * checked by the identities between the functions rather than by stored
 * values. Prints one line when they all hold, else the first that fails
 * (exit status 1).
 */
public class MathIdentities {
    public static void main(String[] args) {
        double worst = 0;
        for (int degrees = -720; degrees <= 720; degrees += 3) {
            double a = Math.toRadians(degrees);
            double s = Math.sin(a);
            double c = Math.cos(a);
            worst = Math.max(worst, Math.abs(s * s + c * c - 1.0));
            if (Math.abs(c) > 1e-3) {
                worst = Math.max(worst, Math.abs(Math.tan(a) - s / c) / Math.max(1.0, Math.abs(s / c)));
            }
            // A point on the circle of radius 5 lies 5 from the centre.
            double x = 5 * c;
            double y = 5 * s;
            worst = Math.max(worst, Math.abs(Math.sqrt(x * x + y * y) - 5.0) / 5.0);
        }
        if (worst > 1e-15) {
            fail("the trigonometric identities are off by " + (int) (worst * 1e18) + "e-18");
        }
        if (Math.sin(Math.PI / 2) != 1.0 || Math.cos(0.0) != 1.0 || Math.toDegrees(Math.PI) != 180.0) {
            fail("sin(pi/2), cos(0) or toDegrees(pi) is not exact");
        }
        for (int i = 1; i < 2000; i++) {
            double root = Math.sqrt(i * (double) i);
            double v = i / 7.0;
            if (root != i || Math.floor(v) != i / 7 || Math.ceil(v) != (i + 6) / 7
                    || Math.floor(-v) != -((i + 6) / 7)) {
                fail("sqrt, floor or ceil of " + i);
            }
        }
        if (Math.abs(-3) != 3 || Math.min(-2L, 4L) != -2L || Math.max(1.5f, -1.5f) != 1.5f) {
            fail("abs, min or max");
        }
        System.out.println("math identities hold");
    }

    private static void fail(String what) {
        System.out.println("FAILED: " + what);
        System.exit(1);
    }
}
