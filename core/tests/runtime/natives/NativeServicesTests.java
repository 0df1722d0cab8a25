package torvtest.natives;

/**
 * The native services as natives use them: each native method here is a C
 * test native (test_natives.cpp) that calls one service and hands the result
 * back. Runs inside the runtime, on the target only. run() prints one line
 * per failure and the closing counts, and returns the number of failures.
 */
public final class NativeServicesTests {
    private static int passed;
    private static int failed;

    /** What fieldValue answers when the service finds no field. */
    private static final int NO_FIELD = 0x80000000;
    private static final int STATIC = 8;

    static class Base {
        static int total = 99;
        int count = 1234;
    }

    static final class Derived extends Base {
        int own = 55;
    }

    /** Constructor sets the field, so an instance made without it shows 0. */
    static final class Point {
        int x = 7;
        String name = "p";
    }

    public static int run() {
        passed = 0;
        failed = 0;
        objects();
        arrays();
        stringsFromNativeText();
        stringsToNativeText();
        throwsByCode();
        throwsByName();
        fields();
        internedStrings();
        acrossCollection();
        rootsAcrossCompaction();
        heldByTheCallersRegister();
        classes();
        System.out.println("natives: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static void objects() {
        Object made = newLike(new Point());
        check(made instanceof Point, "Torv_NewObject makes an instance of the class");
        if (made instanceof Point) {
            Point p = (Point) made;
            check(p.x == 0 && p.name == null, "Torv_NewObject runs no constructor");
        }
    }

    private static void arrays() {
        check(newArray('Z', 3) instanceof boolean[], "boolean array");
        check(newArray('B', 3) instanceof byte[], "byte array");
        check(newArray('C', 3) instanceof char[], "char array");
        check(newArray('S', 3) instanceof short[], "short array");
        check(newArray('I', 3) instanceof int[], "int array");
        check(newArray('J', 3) instanceof long[], "long array");
        Object objects = newArray('L', 4);
        check(objects instanceof Object[] && ((Object[]) objects).length == 4, "Object array of length 4");
        check(newArray('I', 0) instanceof int[], "empty array");
        check(newArray('I', -1) == null, "negative length gives null");
        check(newArray('J', 0x7FFFFFFF) == null, "exhausted memory gives null");
        long[] longs = (long[]) newArray('J', 2);
        check(longs != null && longs[0] == 0 && longs[1] == 0, "array elements are zero");
    }

    private static void stringsFromNativeText() {
        char[] chars = {'h', 'i', '\u20AC', '\0', 'x'};
        equal("hi\u20AC\0x", fromChars(chars, 5, false), "Torv_NewStringFromChars copies every char");
        equal("", fromChars(chars, 0, false), "Torv_NewStringFromChars of no chars");
        check(thrown(new Attempt(Attempt.NPE_FROM_CHARS)) instanceof NullPointerException, "null chars: NullPointerException");
        check(thrown(new Attempt(Attempt.NEGATIVE_FROM_CHARS)) instanceof NegativeArraySizeException, "negative length: NegativeArraySizeException");
        check(fromChars(null, 2, true) == null && fromChars(chars, -1, true) == null, "OrNull form answers null");

        byte[] utf = {'a', (byte) 0xC3, (byte) 0xA9, (byte) 0xE2, (byte) 0x82, (byte) 0xAC, (byte) 0xC0, (byte) 0x80, 'z', 0};
        equal("a\u00E9\u20AC\0z", fromUtf8(utf, -1, false), "Torv_NewStringUTF decodes up to the NUL");
        equal("a\u00E9", fromUtf8(utf, 3, false), "Torv_NewStringUTFLength decodes the given bytes");
        equal("a", fromUtf8(utf, 2, false), "a two-byte sequence cut off by the length is dropped");
        equal("a\u00E9", fromUtf8(utf, 5, false), "a three-byte sequence cut off by the length is dropped");
        byte[] nuls = {'a', 0, 'b', 0};
        equal("a\0b", fromUtf8(nuls, 3, false), "with a length, NUL bytes are chars");
        byte[] cutByNul = {'a', (byte) 0xC3, 0};
        equal("a", fromUtf8(cutByNul, -1, false), "a sequence cut off by the NUL is dropped");
        check(fromUtf8(null, -1, false) == null && fromUtf8(null, 4, false) == null, "null text gives null");
        check(thrown(new Attempt(Attempt.NEGATIVE_UTF)) instanceof NegativeArraySizeException, "negative UTF-8 length: NegativeArraySizeException");
        check(fromUtf8(utf, -2, true) == null, "OrNull form of a negative length answers null");

        String empty = emptyString(3, false);
        check(empty != null && empty.length() == 3 && empty.charAt(0) == 0 && empty.charAt(2) == 0, "Torv_NewEmptyString of 3 NULs");
        check(emptyString(-1, true) == null, "Torv_NewEmptyStringOrNull of a negative length answers null");
        check(emptyString(0x7FFFFFF0, true) == null, "Torv_NewEmptyStringOrNull without memory answers null");
    }

    private static void stringsToNativeText() {
        byte[] buffer = new byte[8];
        equal(-1, toCString("abc", buffer, 3), "\"abc\" into 3 bytes: -1");
        check(bytesAre(buffer, new byte[] {'a', 'b', 0}), "\"abc\" into 3 bytes writes ab and a NUL");
        equal(4, toCString("abc", buffer, 4), "\"abc\" into 4 bytes: 4");
        check(bytesAre(buffer, new byte[] {'a', 'b', 'c', 0}), "\"abc\" into 4 bytes");
        equal(4, toCString("abc", buffer, 0), "size 0 measures");
        equal(4, toCString("\u0100\0\u00FF", buffer, 8), "8-bit copy of chars out of range");
        check(bytesAre(buffer, new byte[] {'?', '?', (byte) 0xFF, 0}), "chars 0 and above 255 become '?'");
        equal(3, regionToCString("hello", 1, 2, buffer, 8), "region of two chars");
        check(bytesAre(buffer, new byte[] {'e', 'l', 0}), "the region's chars");
        equal(3, toCString("hello".substring(3), buffer, 8), "a String sharing another's chars");
        check(bytesAre(buffer, new byte[] {'l', 'o', 0}), "the shared String's own chars");
        String heap = new String(new char[] {'w', 'x', 'y', 'z'});
        equal(3, toCString(heap.substring(2), buffer, 8), "a String over part of an array");
        check(bytesAre(buffer, new byte[] {'y', 'z', 0}), "the array String's chars");

        equal(3, toUtf8("\u00E9", buffer, 3), "U+00E9 into 3 bytes: 3");
        check(bytesAre(buffer, new byte[] {(byte) 0xC3, (byte) 0xA9, 0}), "U+00E9 as C3 A9 00");
        fill(buffer);
        equal(-1, toUtf8("\u00E9", buffer, 2), "U+00E9 into 2 bytes: -1");
        check(bytesAre(buffer, new byte[] {0, 0x55}), "only a NUL written");
        equal(9, toUtf8("a\u00E9\u20AC\0", buffer, 0), "size 0 measures the modified UTF-8");
        equal(4, regionToUtf8("x\u20ACy", 1, 1, buffer, 8), "region to UTF-8");
        check(bytesAre(buffer, new byte[] {(byte) 0xE2, (byte) 0x82, (byte) 0xAC, 0}), "the region's bytes");

        check(thrown(new Attempt(Attempt.NULL_STRING)) instanceof NullPointerException, "null String: NullPointerException");
        check(thrown(new Attempt(Attempt.BAD_REGION)) instanceof StringIndexOutOfBoundsException, "region outside: StringIndexOutOfBoundsException");
    }

    private static void throwsByCode() {
        check(thrownByCode(0) instanceof NullPointerException, "code 0");
        check(thrownByCode(1) instanceof ArrayIndexOutOfBoundsException, "code 1");
        check(thrownByCode(16) instanceof StringIndexOutOfBoundsException, "code 16");
        check(thrownByCode(17) instanceof IllegalArgumentException, "code 17");
        Throwable memory = thrownByCode(18);
        check(memory instanceof OutOfMemoryError && memory == thrownByCode(18), "code 18 is the preallocated error");
        check(thrownByCode(19) instanceof java.io.IOException, "code 19");
        Throwable index = thrownByCode(20);
        check(index instanceof IndexOutOfBoundsException && !(index instanceof ArrayIndexOutOfBoundsException)
                && !(index instanceof StringIndexOutOfBoundsException), "code 20");
        check(thrownByCode(16).getMessage() == null, "no message");
        check(thrownByCode(99) instanceof Error, "unknown code: Error");
        throwsUnderMonitors();
        localsSurviveRaise();
    }

    /** The caller's locals, kept in callee-saved registers across the native, are intact where it catches. */
    private static void localsSurviveRaise() {
        String text = new String(new char[] {'k', 'e', 'p', 't'});
        int[] numbers = new int[] {3, 5};
        Object lock = LOCK;
        int count = 0x12345;
        StringBuffer buffer = new StringBuffer("b");
        boolean caught = false;
        try {
            throwByCode(17);
        } catch (IllegalArgumentException e) {
            caught = true;
        }
        System.gc();
        check(caught, "the raise is caught in the calling method");
        check("kept".equals(text) && numbers.length == 2 && numbers[1] == 5 && lock == LOCK
                && count == 0x12345 && "b".equals(buffer.toString()), "the caller's locals after the raise");
    }

    private static final Object LOCK = new Object();

    /** A native that raises inside synchronized code: the caller's monitor is released, the exception is the native's. */
    private static void throwsUnderMonitors() {
        for (int way = 0; way < 4; way++) {
            Throwable t = null;
            try {
                switch (way) {
                    case 0: throwInStaticSynchronized(); break;
                    case 1: throwInSynchronizedBlock(); break;
                    case 2: throwInStaticSynchronizedViaHelper(); break;
                    default: throwInSynchronizedBlockViaHelper(); break;
                }
            } catch (Throwable e) {
                t = e;
            }
            check(t instanceof IllegalArgumentException, "raised under a monitor, way " + way + ": " + t);
        }
        System.gc();
        Thread other = new Thread() {
            public void run() {
                synchronized (LOCK) {
                    LOCK.notifyAll();
                }
                try {
                    throwInStaticSynchronized();
                } catch (IllegalArgumentException e) {
                }
            }
        };
        other.start();
        try {
            other.join();
        } catch (InterruptedException e) {
        }
        check(!other.isAlive(), "both monitors free after the raises");
    }

    private static synchronized void throwInStaticSynchronized() {
        throwByCode(17);
    }

    private static void throwInSynchronizedBlock() {
        synchronized (LOCK) {
            throwByCode(17);
        }
    }

    private static synchronized void throwInStaticSynchronizedViaHelper() {
        raise17();
    }

    private static void throwInSynchronizedBlockViaHelper() {
        synchronized (LOCK) {
            raise17();
        }
    }

    private static void raise17() {
        throwByCode(17);
    }

    private static void throwsByName() {
        Throwable t = thrown(new Attempt(Attempt.BY_NAME, "java/lang/IllegalStateException", "state"));
        check(t instanceof IllegalStateException, "by name with '/' separators");
        check(t != null && "state".equals(t.getMessage()), "by name carries the message");
        t = thrown(new Attempt(Attempt.BY_NAME, "java.lang.IllegalStateException", null));
        check(t instanceof IllegalStateException && t.getMessage() == null, "by dotted name, null message");
        t = thrown(new Attempt(Attempt.NEW_MESSAGE, "java/lang/IllegalArgumentException", "b\u00E9"));
        check(t instanceof IllegalArgumentException && "b\u00E9".equals(t.getMessage()), "Torv_ThrowNewMessage decodes the message");
        t = thrown(new Attempt(Attempt.NEW, "java/lang/SecurityException", null));
        check(t instanceof SecurityException && t.getMessage() == null, "Torv_ThrowNew");
        t = thrown(new Attempt(Attempt.BY_NAME, "no/such/Missing", "m"));
        check(t instanceof NoClassDefFoundError, "unknown class: NoClassDefFoundError");
        check(t != null && "no.such.Missing".equals(t.getMessage()), "NoClassDefFoundError names the class");
        t = thrown(new Attempt(Attempt.BY_NAME, "java/lang/String", "m"));
        check(t instanceof ClassCastException, "a class that is no Throwable: ClassCastException");
        IllegalStateException given = new IllegalStateException("given");
        check(thrown(new Attempt(given)) == given, "Torv_Throw throws the object itself");
        check(thrown(new Attempt((Throwable) null)) instanceof NullPointerException, "Torv_Throw of null");
    }

    private static void fields() {
        Derived d = new Derived();
        equal(1234, fieldValue(d, "count", "I", 0), "instance field declared in a superclass");
        equal(55, fieldValue(d, "own", "I", 0), "instance field of the class");
        equal(99, fieldValue(new Base(), "total", "I", STATIC), "static field slot");
        equal(NO_FIELD, fieldValue(d, "total", "I", STATIC), "static fields are not searched in superclasses");
        equal(NO_FIELD, fieldValue(d, "total", "I", 0), "a static field is no instance field");
        equal(NO_FIELD, fieldValue(d, "own", "J", 0), "the signature must match");
        equal(NO_FIELD, fieldValue(d, "noSuchFieldAnywhere", "I", 0), "unknown field name");
    }

    /** Reachable only from here, so that a collection inside a service may move them. */
    private static Derived movable;
    private static char[] movableChars;
    /** Live data just above them: a compaction slides it over where they were. */
    private static int[] above;

    /**
     * With the heap full, the service's first allocation collects (and in the
     * compacting run moves objects, garbage having been made just below
     * them): the native still finds the object it keeps across
     * Torv_FindField, and hands Torv_NewStringFromChars the array's chars.
     */
    private static void acrossCollection() {
        System.gc();
        garbage(1024);
        movable = new Derived();
        above = new int[1024];
        fillHeap();
        equal(1234, fieldValue(movable, "count", "I", 0), "an object kept across a collection in Torv_FindField");
        movable = null;
        above = null;
        System.gc();
        garbage(1024);
        movableChars = new char[] {'m', 'o', 'v', 'e', 'd'};
        above = new int[1024];
        fillHeap();
        equal("moved", fromChars(movableChars, 5, false), "chars of an array across a collection in Torv_NewStringFromChars");
        movableChars = null;
        above = null;
        // The garbage goes now, not in whichever test allocates next.
        System.gc();
    }

    private static Point keptObject;
    private static int[] keptData;

    /**
     * A compaction inside a native: its registered local names the moved
     * object, its registered interior pointer the same element of the moved
     * array. The objects are handed over from statics, so the calling code
     * keeps them in no register across the call.
     */
    private static void rootsAcrossCompaction() {
        // Packed first, so that what follows the garbage slides over it.
        compact();
        garbage(2048);
        keptObject = new Point();
        keptData = new int[] {10, 20, 30, 40};
        int objectBefore = addressOf(keptObject);
        int dataBefore = addressOf(keptData);
        Object returned = keepAcross(keptObject, keptData, 2, 1);
        check(addressOf(keptObject) != objectBefore && addressOf(keptData) != dataBefore,
                "the compaction in the native moved the object and the array");
        check(returned == keptObject && keptObject.x == 7, "a registered local names its moved object");
        check(keptData[0] == 10 && keptData[1] == 20 && keptData[2] == 31 && keptData[3] == 40,
                "a registered interior pointer names the same element of the moved array");
        keptObject = null;
        keptData = null;
    }

    /**
     * An object the calling Java code keeps in a register at a native call
     * does not move while that native compacts (native code may hold the
     * same pointer). The first local of a method without arguments lives in
     * a callee-saved register.
     */
    private static void heldByTheCallersRegister() {
        Point held = null;
        compact();
        garbage(2048);
        held = new Point();
        held.x = 8;
        keptObject = new Point();
        // A second reference the compactor rewrites if the object moves: the register would not follow.
        Object[] alias = {held};
        int before = addressOf(held);
        int neighbourBefore = addressOf(keptObject);
        compact();
        check(addressOf(keptObject) != neighbourBefore, "its neighbour, held by a static only, moved");
        check(alias[0] == held && addressOf(held) == before && held.x == 8,
                "an object in the caller's saved register stays where it was");
        keptObject = null;
        check(com.torv.vm.heap.Compactor.heldObjects() > 0, "the compaction held objects in place: "
                + com.torv.vm.heap.Compactor.heldObjects());
    }

    /** An array of that many bytes that nothing keeps. */
    private static void garbage(int bytes) {
        byte[] dropped = new byte[bytes];
        dropped[0] = 1;
    }

    /** Takes every free granule with garbage, so that the next allocation collects first. */
    private static void fillHeap() {
        while (com.torv.vm.heap.Heap.freeMemory() >= 32) {
            garbage(16);
        }
    }

    // --- natives (test_natives.cpp) -----------------------------------------------

    private static native Object newLike(Object model);

    /** kind: a descriptor letter, 'L' for Object[]. */
    private static native Object newArray(char kind, int length);

    private static native String fromChars(char[] chars, int length, boolean orNull);

    /** length -1: the NUL-terminated form. The bytes are copied to native memory first. */
    private static native String fromUtf8(byte[] bytes, int length, boolean orNull);

    private static native String emptyString(int length, boolean orNull);

    private static native int toCString(String s, byte[] buffer, int size);

    private static native int regionToCString(String s, int offset, int count, byte[] buffer, int size);

    private static native int toUtf8(String s, byte[] buffer, int size);

    private static native int regionToUtf8(String s, int offset, int count, byte[] buffer, int size);

    private static native void throwByCode(int code);

    private static native int addressOf(Object object);

    /** Torv_CollectGarbage(mode) with object in a registered local and data[index] behind an interior pointer, then data[index] + 1 through it. */
    private static native Object keepAcross(Object object, int[] data, int index, int mode);

    /** Torv_CollectGarbage(1) from a native. */
    private static native void compact();

    private static native String interned(String text, int length, boolean slashToDot);

    /** The int at the field ID Torv_FindField gives for the class of object, or NO_FIELD for ID 0. */
    private static native int fieldValue(Object object, String name, String signature, int flags);

    /** How 0..3: Torv_ThrowByName, Torv_ThrowNew, Torv_ThrowNewMessage, Torv_Throw (of thrown). */
    private static native void throwBy(int how, String className, String message, Throwable thrown);

    private static native int findClass(String name, boolean slashToDot);

    private static native boolean assignable(Object target, Object other);

    private static native boolean instance(Object model, Object object);

    private static native int heapMemoryFor(int size);

    private static void classes() {
        int string = findClass("java.lang.String", false);
        check(string != 0 && string == findClass("java/lang/String", true), "Torv_FindClass by either spelling");
        check(findClass("java/lang/String", false) == 0, "without the flag '/' is no separator");
        check(findClass("no.such.Klass", true) == 0, "an unknown class gives 0");
        check(string == classAddress("x"), "the class found is the String class");
        Object plain = new Object();
        Derived derived = new Derived();
        Object[][] assignableCases = {
            { plain, derived, Boolean.TRUE },
            { derived, plain, Boolean.FALSE },
            { new Base(), derived, Boolean.TRUE },
            { new Object[0], new String[0], Boolean.TRUE },
            { new String[0], new Object[0], Boolean.FALSE },
            { "", derived, Boolean.FALSE },
        };
        for (int i = 0; i < assignableCases.length; i++) {
            boolean expected = ((Boolean) assignableCases[i][2]).booleanValue();
            check(assignable(assignableCases[i][0], assignableCases[i][1]) == expected, "Torv_IsAssignableFrom case " + i);
        }
        check(instance(new Base(), derived) && !instance(derived, new Base()) && !instance(plain, null),
                "Torv_IsInstance: subclass, superclass, null");
        check(heapMemoryFor(4096) == 0, "a heap request of a given size gets nothing");
    }

    /** The class record of an object's class, as the class services take it. */
    private static int classAddress(Object object) {
        return com.torv.vm.Memory.loadWord(com.torv.vm.Memory.loadWord(addressOf(object)));
    }

    // --- helpers ---------------------------------------------------------------------

    /** A call expected to throw. */
    private static final class Attempt {
        static final int BY_NAME = 0;
        static final int NEW = 1;
        static final int NEW_MESSAGE = 2;
        static final int THROW = 3;
        static final int NPE_FROM_CHARS = 10;
        static final int NEGATIVE_FROM_CHARS = 11;
        static final int NEGATIVE_UTF = 12;
        static final int NULL_STRING = 13;
        static final int BAD_REGION = 14;

        final int how;
        final String className;
        final String message;
        final Throwable throwable;

        Attempt(int how, String className, String message) {
            this.how = how;
            this.className = className;
            this.message = message;
            this.throwable = null;
        }

        Attempt(Throwable throwable) {
            this.how = THROW;
            this.className = null;
            this.message = null;
            this.throwable = throwable;
        }

        Attempt(int how) {
            this(how, null, null);
        }

        void run() {
            switch (how) {
                case NPE_FROM_CHARS:
                    fromChars(null, 2, false);
                    break;
                case NEGATIVE_FROM_CHARS:
                    fromChars(new char[2], -1, false);
                    break;
                case NEGATIVE_UTF:
                    fromUtf8(new byte[] {'a', 0}, -2, false);
                    break;
                case NULL_STRING:
                    toCString(null, new byte[4], 4);
                    break;
                case BAD_REGION:
                    regionToUtf8("abc", 2, 2, new byte[8], 8);
                    break;
                default:
                    throwBy(how, className, message, throwable);
                    break;
            }
        }
    }

    private static Throwable thrown(Attempt attempt) {
        try {
            attempt.run();
        } catch (Throwable t) {
            return t;
        }
        return null;
    }

    private static Throwable thrownByCode(int code) {
        try {
            throwByCode(code);
        } catch (Throwable t) {
            return t;
        }
        return null;
    }

    /** The first expected.length bytes of buffer. */
    private static boolean bytesAre(byte[] buffer, byte[] expected) {
        for (int i = 0; i < expected.length; i++) {
            if (buffer[i] != expected[i]) {
                return false;
            }
        }
        return true;
    }

    /** Torv_FindInternedString over the image's intern table. */
    private static void internedStrings() {
        // Texts made at run time: the literals of a class built into an image are interned there.
        String slashed = joined("java/lang/", "Thread");
        String name = "java.lang.Thread";
        check(interned(slashed, -1, true) == name.intern(), "slashes read as dots find the interned String");
        check(interned(slashed, -1, false) == null, "without the flag the slashes stay: nothing found");
        check(interned(joined(name, "ly"), 16, false) == name.intern(), "a length selects the first characters");
        check(interned(joined("no string ", "by this name"), -1, false) == null, "an unknown text finds nothing");
    }

    private static String joined(String first, String second) {
        return new StringBuffer(first).append(second).toString();
    }

    private static void fill(byte[] buffer) {
        for (int i = 0; i < buffer.length; i++) {
            buffer[i] = 0x55;
        }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("natives: FAILED " + what);
        }
    }

    private static void equal(int expected, int actual, String what) {
        check(expected == actual, what + ": expected " + expected + ", got " + actual);
    }

    private static void equal(String expected, String actual, String what) {
        check(expected.equals(actual), what + ": expected \"" + expected + "\", got \"" + actual + "\"");
    }

    private NativeServicesTests() {
    }
}
