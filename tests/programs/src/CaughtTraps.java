/**
 * Null references, indices out of bounds and a runaway recursion, caught
 * again and again: each is its exception, raised at the faulting bytecode
 * (a handler whose range ends just before that bytecode does not catch it),
 * and the loop goes on. With the argument "time", the time of 10 000 caught
 * null and index exceptions instead.
 */
public class CaughtTraps {
    int value;

    CaughtTraps(int value) {
        this.value = value;
    }

    static int element(int[] a, int i) {
        return a[i];
    }

    static int field(CaughtTraps t) {
        return t.value;
    }

    /** The first element read is inside the handler's range, the second is past it. */
    static int rangeEdge(int[] a, int i) {
        int first;
        try {
            first = a[0];
        } catch (NullPointerException e) {
            return -1;
        }
        return first + a[i];
    }

    static int depth;

    static int recurse(int n) {
        depth++;
        return recurse(n + 1) + 1;
    }

    static int overflow() {
        depth = 0;
        try {
            return recurse(0);
        } catch (Error e) {
            // The class library has no StackOverflowError of its own to name here.
            return depth > 100 && e.getClass().getName().endsWith("StackOverflowError") ? 1 : 0;
        }
    }

    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals("time")) {
            time();
            return;
        }
        int[] table = {1, 2, 3, 4};
        CaughtTraps object = new CaughtTraps(5);
        int bounds = 0;
        int nulls = 0;
        int fields = 0;
        int outside = 0;
        int wrong = 0;
        long sum = 0;
        for (int i = 0; i < 10000; i++) {
            try {
                sum += element(table, i % 8);
            } catch (ArrayIndexOutOfBoundsException e) {
                bounds++;
            }
            try {
                sum += element(i % 3 == 0 ? null : table, i & 3);
            } catch (NullPointerException e) {
                nulls++;
            }
            try {
                sum += field(i % 2 == 0 ? null : object);
            } catch (NullPointerException e) {
                fields++;
            }
            try {
                sum += rangeEdge(i % 5 == 0 ? null : table, i % 6);
            } catch (ArrayIndexOutOfBoundsException e) {
                outside++;
            } catch (RuntimeException e) {
                wrong++;
            }
        }
        System.out.println("bounds " + bounds + " nulls " + nulls + " fields " + fields + " outside " + outside
                + " wrong " + wrong + " sum " + sum);
        System.out.println("stack overflows caught " + (overflow() + overflow() + overflow()));
        System.out.println("after them " + element(table, 3) + " " + field(object));
    }

    private static void time() {
        int[] table = new int[4];
        int caught = 0;
        long start = System.currentTimeMillis();
        for (int i = 0; i < 5000; i++) {
            try {
                caught += element(null, i);
            } catch (NullPointerException e) {
                caught++;
            }
            try {
                caught += element(table, 4 + i);
            } catch (ArrayIndexOutOfBoundsException e) {
                caught++;
            }
        }
        long end = System.currentTimeMillis();
        System.out.println(caught + " caught exceptions in " + (end - start) + " ms");
    }
}
