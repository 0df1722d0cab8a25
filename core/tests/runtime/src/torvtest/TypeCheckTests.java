package torvtest;

import com.torv.test.Checks;

/**
 * instanceof, checkcast and the checked array store over a class tree six
 * levels deep (deeper than the superclass display), interfaces implemented
 * directly and through superclasses, arrays of classes, interfaces, arrays
 * and primitives, and null; and identity hashes. Runs inside the runtime
 * and on the JDK, except the generator and range of the hashes, which are
 * the runtime's own.
 */
public final class TypeCheckTests {
    interface I1 {
    }

    interface I2 extends I1 {
    }

    interface I3 {
    }

    static class A {
    }

    static class B extends A implements I2 {
    }

    static class C extends B {
    }

    static class D extends C {
    }

    static class E extends D implements I3 {
    }

    static final class F extends E {
    }

    private static final String[] TYPES = {
        "Object", "A", "B", "C", "D", "E", "F", "I1", "I2", "I3",
        "Object[]", "A[]", "C[]", "F[]", "I1[]", "I2[]", "Object[][]", "A[][]", "int[]", "int[][]", "String",
    };

    private static final Object[] OBJECTS = {
        new Object(), new A(), new C(), new E(), new F(), "text", new int[1], new Object[1], new A[1], new C[1],
        new F[1], new I1[1], new I2[1], new A[1][1], new int[1][1], new Object[1][1], null,
    };

    private static final String[] OBJECT_NAMES = {
        "Object", "A", "C", "E", "F", "String", "int[]", "Object[]", "A[]", "C[]",
        "F[]", "I1[]", "I2[]", "A[][]", "int[][]", "Object[][]", "null",
    };

    // One row per object, one column per type in TYPES; grouped as
    // Object | A..F | I1..I3 | Object[] A[] C[] F[] I1[] I2[] | Object[][] A[][] | int[] int[][] | String.
    private static final String[] IS_INSTANCE = {
        "1 000000 000 000000 00 00 0",
        "1 100000 000 000000 00 00 0",
        "1 111000 110 000000 00 00 0",
        "1 111110 111 000000 00 00 0",
        "1 111111 111 000000 00 00 0",
        "1 000000 000 000000 00 00 1",
        "1 000000 000 000000 00 10 0",
        "1 000000 000 100000 00 00 0",
        "1 000000 000 110000 00 00 0",
        "1 000000 000 111011 00 00 0",
        "1 000000 000 111111 00 00 0",
        "1 000000 000 100010 00 00 0",
        "1 000000 000 100011 00 00 0",
        "1 000000 000 100000 11 00 0",
        "1 000000 000 100000 00 01 0",
        "1 000000 000 100000 10 00 0",
        "0 000000 000 000000 00 00 0",
    };

    private static final String[] ARRAY_NAMES = {"Object[]", "A[]", "C[]", "I2[]", "I3[]", "Object[][]", "int[][]",
        "String[]", "F[]"};
    private static final String[] VALUE_NAMES = {"A", "C", "F", "String", "int[]", "Object[]", "A[]", "null"};

    // One row per array kind in ARRAY_NAMES, one column per value in VALUE_NAMES.
    private static final String[] STORES = {
        "11111111", "11100001", "01100001", "01100001", "00100001", "00000111", "00001001", "00010001", "00100001",
    };

    private static Object[] newArray(int kind) {
        switch (kind) {
            case 0:
                return new Object[1];
            case 1:
                return new A[1];
            case 2:
                return new C[1];
            case 3:
                return new I2[1];
            case 4:
                return new I3[1];
            case 5:
                return new Object[1][];
            case 6:
                return new int[1][];
            case 7:
                return new String[1];
            default:
                return new F[1];
        }
    }

    private static Object newValue(int kind) {
        switch (kind) {
            case 0:
                return new A();
            case 1:
                return new C();
            case 2:
                return new F();
            case 3:
                return "s";
            case 4:
                return new int[1];
            case 5:
                return new Object[1];
            case 6:
                return new A[1];
            default:
                return null;
        }
    }

    static boolean isInstance(Object o, int type) {
        switch (type) {
            case 0:
                return o instanceof Object;
            case 1:
                return o instanceof A;
            case 2:
                return o instanceof B;
            case 3:
                return o instanceof C;
            case 4:
                return o instanceof D;
            case 5:
                return o instanceof E;
            case 6:
                return o instanceof F;
            case 7:
                return o instanceof I1;
            case 8:
                return o instanceof I2;
            case 9:
                return o instanceof I3;
            case 10:
                return o instanceof Object[];
            case 11:
                return o instanceof A[];
            case 12:
                return o instanceof C[];
            case 13:
                return o instanceof F[];
            case 14:
                return o instanceof I1[];
            case 15:
                return o instanceof I2[];
            case 16:
                return o instanceof Object[][];
            case 17:
                return o instanceof A[][];
            case 18:
                return o instanceof int[];
            case 19:
                return o instanceof int[][];
            default:
                return o instanceof String;
        }
    }

    /** Whether the cast of o to the type passes (ClassCastException: false); the cast result must be o. */
    static boolean casts(Object o, int type) {
        Object result;
        try {
            switch (type) {
                case 0:
                    result = (Object) o;
                    break;
                case 1:
                    result = (A) o;
                    break;
                case 2:
                    result = (B) o;
                    break;
                case 3:
                    result = (C) o;
                    break;
                case 4:
                    result = (D) o;
                    break;
                case 5:
                    result = (E) o;
                    break;
                case 6:
                    result = (F) o;
                    break;
                case 7:
                    result = (I1) o;
                    break;
                case 8:
                    result = (I2) o;
                    break;
                case 9:
                    result = (I3) o;
                    break;
                case 10:
                    result = (Object[]) o;
                    break;
                case 11:
                    result = (A[]) o;
                    break;
                case 12:
                    result = (C[]) o;
                    break;
                case 13:
                    result = (F[]) o;
                    break;
                case 14:
                    result = (I1[]) o;
                    break;
                case 15:
                    result = (I2[]) o;
                    break;
                case 16:
                    result = (Object[][]) o;
                    break;
                case 17:
                    result = (A[][]) o;
                    break;
                case 18:
                    result = (int[]) o;
                    break;
                case 19:
                    result = (int[][]) o;
                    break;
                default:
                    result = (String) o;
                    break;
            }
        } catch (ClassCastException e) {
            return false;
        }
        return result == o;
    }

    static Object garbage;

    public static int run() {
        Checks c = new Checks("type checks");
        instances(c);
        stores(c);
        nestedArrays(c);
        hashes(c);
        return c.finish();
    }

    private static void instances(Checks c) {
        for (int row = 0; row < OBJECTS.length; row++) {
            String expected = IS_INSTANCE[row];
            int column = 0;
            for (int type = 0; type < TYPES.length; type++) {
                if (expected.charAt(column) == ' ') {
                    column++;
                }
                boolean is = expected.charAt(column++) == '1';
                Object o = OBJECTS[row];
                String what = OBJECT_NAMES[row] + " against " + TYPES[type];
                c.check(isInstance(o, type) == is, what + ": instanceof should be " + is);
                c.check(casts(o, type) == (is || o == null), what + ": the cast should " + (is || o == null ? "pass" : "fail"));
            }
        }
    }

    private static void stores(Checks c) {
        for (int array = 0; array < ARRAY_NAMES.length; array++) {
            for (int value = 0; value < VALUE_NAMES.length; value++) {
                final Object[] target = newArray(array);
                final Object stored = newValue(value);
                boolean fits = STORES[array].charAt(value) == '1';
                Throwable t = Checks.thrown(new Checks.Attempt() {
                    public void run() {
                        target[0] = stored;
                    }
                });
                String what = VALUE_NAMES[value] + " into " + ARRAY_NAMES[array];
                if (fits) {
                    c.check(t == null && target[0] == stored, what + " is stored, got " + Checks.nameOf(t));
                } else {
                    c.equal("java.lang.ArrayStoreException", Checks.nameOf(t), what);
                }
            }
        }
    }

    private static void nestedArrays(Checks c) {
        Object[] holder = new Object[2];
        holder[0] = new int[] {1, 2};
        holder[1] = new Object[] {new int[] {3}};
        c.check(holder[0] instanceof int[] && !(holder[0] instanceof Object[]), "an Object[] holds an int[], still an int[]");
        Object inner = ((Object[]) holder[1])[0];
        c.check(inner instanceof int[] && ((int[]) inner)[0] == 3, "an int[] two arrays down");
        int[][][] cube = new int[2][3][4];
        Object plane = cube[1];
        c.check(plane instanceof int[][] && plane instanceof Object[] && !(plane instanceof int[][][]),
                "a plane of an int[][][] is an int[][] and an Object[]");
        c.check(cube[1][2].length == 4 && cube.length == 2 && cube[0].length == 3, "the lengths of a new int[2][3][4]");
        Object[] rows = new long[2][];
        c.check(rows instanceof long[][] && rows[0] == null, "a long[2][] starts with null rows");
    }

    private static void hashes(Checks c) {
        int count = 600;
        Object[] objects = new Object[count];
        int[] hashes = new int[count];
        for (int i = 0; i < count; i++) {
            objects[i] = (i % 3 == 0) ? new Object() : (i % 3 == 1) ? (Object) new int[i % 7] : new F();
            hashes[i] = objects[i].hashCode();
        }
        // Garbage in between, so that anything that moves objects gets the chance.
        for (int i = 0; i < 200; i++) {
            garbage = new int[64];
        }
        int changed = 0;
        int duplicates = 0;
        int outOfRange = 0;
        for (int i = 0; i < count; i++) {
            if (objects[i].hashCode() != hashes[i]) {
                changed++;
            }
            if (hashes[i] == 0 || hashes[i] < -8388608 || hashes[i] > 8388607) {
                outOfRange++;
            }
            for (int j = i + 1; j < count; j++) {
                if (hashes[i] == hashes[j]) {
                    duplicates++;
                }
            }
        }
        c.equal(0, changed, "identity hashes that changed");
        c.equal(0, duplicates, "pairs of objects with the same identity hash among " + count);
        c.equal(0, outOfRange, "identity hashes outside the non-zero signed 24-bit range");

        Object first = new Object();
        Object second = new Object();
        int h1 = first.hashCode();
        int h2 = second.hashCode();
        int next = (h1 << 1 | ((h1 >> 13) ^ (h1 >> 22)) & 1) << 8 >> 8;
        c.equal(next, h2, "the next object's hash is the generator's next step after " + h1);
    }

    private TypeCheckTests() {
    }
}
