package torvtest;

import com.torv.test.Checks;

/**
 * The runtime's own exceptions: every trap of compiled code raises the right
 * class, without a message, and leaves the data it failed on unchanged.
 * Runs inside the runtime; on the JDK the messages and the order of the
 * array-store checks differ.
 */
public final class TrapTests {
    interface Shape {
        int corners();
    }

    static class Holder implements Shape {
        int field;

        int method() {
            return field;
        }

        final int finalMethod() {
            return field;
        }

        public int corners() {
            return 4;
        }
    }

    // Non-final statics, so that no compiler folds the failing operations away.
    static Holder nullHolder;
    static Shape nullShape;
    static int[] nullInts;
    static long[] nullLongs;
    static Object[] nullObjects;
    static Object nullObject;
    static String nullString;
    static RuntimeException nullException;
    static int zero;
    static long zeroLong;
    static int minusOne = -1;
    static int sink;
    static long sinkLong;
    static Object sinkObject;

    private static final int[] BAD_INDEXES = {-1, 3, 4, Integer.MIN_VALUE, Integer.MAX_VALUE};

    public static int run() {
        Checks c = new Checks("traps");
        nullPointers(c);
        bounds(c);
        casts(c);
        arithmetic(c);
        arrayStores(c);
        negativeSizes(c);
        places(c);
        stringPlaces(c);
        return c.finish();
    }

    // Each fails in its own method, so that the trace shows where.
    static void failNull() {
        sink = nullHolder.field;
    }

    static void failIndex() {
        int[] two = new int[2];
        sink = two[minusOne];
    }

    static void failCast() {
        sinkObject = (Holder) (Object) "text";
    }

    static void failDivide() {
        sink = 1 / zero;
    }

    static void failLongDivide() {
        sinkLong = 1L / zeroLong;
    }

    static void failStore() {
        Object[] strings = new String[1];
        strings[0] = new Integer(1);
    }

    private static final String[] PLACES = {"failNull", "failIndex", "failCast", "failDivide", "failLongDivide",
        "failStore"};

    private static void fail(int which) {
        switch (which) {
        case 0:
            failNull();
            break;
        case 1:
            failIndex();
            break;
        case 2:
            failCast();
            break;
        case 3:
            failDivide();
            break;
        case 4:
            failLongDivide();
            break;
        default:
            failStore();
            break;
        }
    }

    /** A trap's trace starts in the method that failed (after a native helper's frame), then its caller. */
    private static void places(Checks c) {
        for (int i = 0; i < PLACES.length; i++) {
            final int which = i;
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    fail(which);
                }
            });
            // The long division helper is native code with a frame of its own: skip what names no method.
            int n = 0;
            while (t != null && com.torv.vm.stacks.StackTrace.entry(t, n) != 0
                    && com.torv.vm.stacks.CodeNames.nameForAddress(com.torv.vm.stacks.StackTrace.entry(t, n)) == null) {
                n++;
            }
            String first = t == null ? null : com.torv.vm.stacks.CodeNames.nameForAddress(com.torv.vm.stacks.StackTrace.entry(t, n));
            String second = t == null ? null : com.torv.vm.stacks.CodeNames.nameForAddress(com.torv.vm.stacks.StackTrace.entry(t, n + 1));
            c.equal("torvtest.TrapTests." + PLACES[i], String.valueOf(first), PLACES[i] + ": innermost frame");
            c.equal("torvtest.TrapTests.fail", String.valueOf(second), PLACES[i] + ": its caller");
        }
    }

    static void failCharAt() {
        sink = "abc".charAt(minusOne + 4);
    }

    static void failNullCharAt() {
        sink = nullString.charAt(0);
    }

    static void failNullLength() {
        sink = nullString.length();
    }

    /** The name of trace entry n of t, or "null". */
    private static String traceName(Throwable t, int n) {
        int entry = t == null ? 0 : com.torv.vm.stacks.StackTrace.entry(t, n);
        return String.valueOf(entry == 0 ? null : com.torv.vm.stacks.CodeNames.nameForAddress(entry));
    }

    /**
     * A string index out of range is thrown by String.charAt itself, called
     * from the method that asked; a null string fails in that method.
     */
    private static void stringPlaces(Checks c) {
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                failCharAt();
            }
        });
        c.equal("java.lang.StringIndexOutOfBoundsException", Checks.nameOf(t), "charAt(3) of abc");
        c.equal("java.lang.String.charAt", traceName(t, 0), "charAt(3): innermost frame");
        c.equal("torvtest.TrapTests.failCharAt", traceName(t, 1), "charAt(3): its caller");
        String[] names = {"failNullCharAt", "failNullLength"};
        for (int i = 0; i < names.length; i++) {
            final int which = i;
            t = Checks.thrown(new Checks.Attempt() {
                public void run() {
                    if (which == 0) {
                        failNullCharAt();
                    } else {
                        failNullLength();
                    }
                }
            });
            c.equal("java.lang.NullPointerException", Checks.nameOf(t), names[i]);
            c.equal("torvtest.TrapTests." + names[i], traceName(t, 0), names[i] + ": innermost frame");
        }
    }

    /** Checks the class of what attempt throws, and that it carries no message. */
    private static void traps(Checks c, String className, Checks.Attempt attempt, String what) {
        Throwable t = Checks.thrown(attempt);
        c.equal(className, Checks.nameOf(t), what);
        if (t != null) {
            c.check(t.getMessage() == null, what + ": no message, got \"" + t.getMessage() + "\"");
        }
    }

    private static void nullPointers(Checks c) {
        String npe = "java.lang.NullPointerException";
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullHolder.field;
            }
        }, "field read");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                nullHolder.field = 1;
            }
        }, "field write");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullHolder.method();
            }
        }, "virtual call");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullHolder.finalMethod();
            }
        }, "final method call");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullShape.corners();
            }
        }, "interface call");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullString.length();
            }
        }, "library method call");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullInts.length;
            }
        }, "array length");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sink = nullInts[0];
            }
        }, "int array read");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                nullInts[0] = 1;
            }
        }, "int array write");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                sinkLong = nullLongs[0];
            }
        }, "long array read");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                nullObjects[0] = "x";
            }
        }, "reference array write");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                throw nullException;
            }
        }, "throw null");
        traps(c, npe, new Checks.Attempt() {
            public void run() {
                synchronized (nullObject) {
                    sink = 1;
                }
            }
        }, "synchronized (null)");
    }

    /** Reads or writes element index of a three-element array of the given kind. */
    private static void access(int kind, int index) {
        switch (kind) {
            case 0:
                sink = (new int[3])[index];
                break;
            case 1:
                (new int[3])[index] = 1;
                break;
            case 2:
                sink = (new byte[3])[index];
                break;
            case 3:
                (new char[3])[index] = 'x';
                break;
            case 4:
                sinkLong = (new long[3])[index];
                break;
            case 5:
                (new long[3])[index] = 1;
                break;
            case 6:
                sinkObject = (new Object[3])[index];
                break;
            default:
                (new String[3])[index] = "x";
                break;
        }
    }

    private static final String[] KINDS = {
        "int read", "int write", "byte read", "char write", "long read", "long write", "Object read", "String write",
    };

    private static void bounds(Checks c) {
        for (int kind = 0; kind < KINDS.length; kind++) {
            for (int i = 0; i < BAD_INDEXES.length; i++) {
                final int k = kind;
                final int index = BAD_INDEXES[i];
                traps(c, "java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        access(k, index);
                    }
                }, KINDS[kind] + " at " + index + " of 3");
            }
            final int k = kind;
            c.check(Checks.thrown(new Checks.Attempt() {
                public void run() {
                    access(k, 0);
                    access(k, 2);
                }
            }) == null, KINDS[kind] + " at the first and last index");
        }
        final int[] empty = new int[0];
        traps(c, "java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                sink = empty[0];
            }
        }, "read of an empty array");
        final int[] kept = {7, 8, 9};
        Checks.thrown(new Checks.Attempt() {
            public void run() {
                kept[3] = 1;
            }
        });
        Checks.thrown(new Checks.Attempt() {
            public void run() {
                kept[minusOne] = 1;
            }
        });
        c.check(kept[0] == 7 && kept[1] == 8 && kept[2] == 9, "failed writes leave the array unchanged");
    }

    private static void casts(Checks c) {
        String cce = "java.lang.ClassCastException";
        traps(c, cce, new Checks.Attempt() {
            public void run() {
                Object o = new Integer(1);
                sinkObject = (String) o;
            }
        }, "Integer to String");
        traps(c, cce, new Checks.Attempt() {
            public void run() {
                Object o = new Object();
                sinkObject = (Shape) o;
            }
        }, "Object to an interface");
        traps(c, cce, new Checks.Attempt() {
            public void run() {
                Object o = new long[1];
                sinkObject = (int[]) o;
            }
        }, "long[] to int[]");
        traps(c, cce, new Checks.Attempt() {
            public void run() {
                Object o = new int[1];
                sinkObject = (Object[]) o;
            }
        }, "int[] to Object[]");
        traps(c, cce, new Checks.Attempt() {
            public void run() {
                Object o = new Object[1];
                sinkObject = (String[]) o;
            }
        }, "Object[] to String[]");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                sinkObject = (String) nullObject;
                sinkObject = (Shape) nullObject;
                sinkObject = (int[]) nullObject;
            }
        }) == null, "null casts to anything");
    }

    private static void arithmetic(Checks c) {
        String ae = "java.lang.ArithmeticException";
        traps(c, ae, new Checks.Attempt() {
            public void run() {
                sink = 7 / zero;
            }
        }, "int division by zero");
        traps(c, ae, new Checks.Attempt() {
            public void run() {
                sink = 7 % zero;
            }
        }, "int remainder by zero");
        traps(c, ae, new Checks.Attempt() {
            public void run() {
                sinkLong = 7L / zeroLong;
            }
        }, "long division by zero");
        traps(c, ae, new Checks.Attempt() {
            public void run() {
                sinkLong = 7L % zeroLong;
            }
        }, "long remainder by zero");
        int min = Integer.MIN_VALUE;
        long minLong = 0x8000000000000000L;
        c.check(min / minusOne == min && min % minusOne == 0, "int MIN_VALUE / -1 overflows without a trap");
        c.check(minLong / minusOne == minLong && minLong % minusOne == 0, "long MIN_VALUE / -1 overflows without a trap");
        c.equal("java.lang.ArithmeticException", Checks.nameOf(Checks.thrown(new Checks.Attempt() {
            public void run() {
                sink = 1 / zero;
            }
        })), "the trap's exception prints as its class name alone");
    }

    private static void arrayStores(Checks c) {
        final Object[] strings = new String[2];
        traps(c, "java.lang.ArrayStoreException", new Checks.Attempt() {
            public void run() {
                strings[0] = new Integer(1);
            }
        }, "Integer into String[]");
        traps(c, "java.lang.ArrayStoreException", new Checks.Attempt() {
            public void run() {
                strings[5] = new Integer(1);
            }
        }, "Integer into String[] out of range (the type is checked first)");
        c.check(strings[0] == null, "a refused store leaves the element");
        final Object[] arrays = new int[2][];
        traps(c, "java.lang.ArrayStoreException", new Checks.Attempt() {
            public void run() {
                arrays[1] = new long[1];
            }
        }, "long[] into int[][]");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                arrays[0] = new int[3];
                arrays[1] = null;
                strings[1] = "fits";
            }
        }) == null, "stores of fitting values and null");
    }

    private static void negativeSizes(Checks c) {
        String nase = "java.lang.NegativeArraySizeException";
        traps(c, nase, new Checks.Attempt() {
            public void run() {
                sinkObject = new int[minusOne];
            }
        }, "int[-1]");
        traps(c, nase, new Checks.Attempt() {
            public void run() {
                sinkObject = new Object[Integer.MIN_VALUE];
            }
        }, "Object[MIN_VALUE]");
        traps(c, nase, new Checks.Attempt() {
            public void run() {
                sinkObject = new long[minusOne][2];
            }
        }, "long[-1][2]");
        traps(c, nase, new Checks.Attempt() {
            public void run() {
                sinkObject = new byte[2][minusOne];
            }
        }, "byte[2][-1]");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                sinkObject = new int[0];
                sinkObject = new Object[0][0];
            }
        }) == null, "arrays of length 0");
    }

    private TrapTests() {
    }
}
