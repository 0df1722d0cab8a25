package torvtest.natives;

/**
 * The checked interface and the heap-chunk services as natives use them:
 * each native here (checked_test_natives.cpp) hands its arguments to one
 * service unchanged. run() covers the uses the checks let through, returning
 * the number of failures; main(case) makes one misuse, which must end the
 * process with the misuse's fatal message (the build runs every case).
 */
public final class CheckedServicesTests {
    private static int passed;
    private static int failed;

    static final int T_REFERENCE = 2;
    static final int T_CHAR = 5;
    static final int T_BYTE = 8;
    static final int T_INT = 10;
    static final int T_LONG = 11;
    private static final int STATIC = 8;

    static class Holder {
        static int shared = 41;
        int count = 17;
        String name = "n";
        Object any;
    }

    static final class Child extends Holder {
        long wide = 5;
    }

    public static int run() {
        passed = 0;
        failed = 0;
        references();
        fields();
        strings();
        arrays();
        heapChunks();
        System.out.println("checked natives: " + passed + " passed, " + failed + " failed");
        return failed;
    }

    private static void references() {
        // Each returns only when the reference passes: a failed check ends the process.
        verify(new Object(), 'O');
        verify("s", 'S');
        verify(new int[1], 'A');
        verify(new Object[0], 'A');
        verify(classOf("x"), 'C');
        verify(null, 'o');
        verify(null, 's');
        verify(null, 'c');
        verify(null, 'a');
        verify("s", 'o');
        check(true, "valid references and null for the lower-case kinds pass");
    }

    private static void fields() {
        Child c = new Child();
        int count = fieldId(c, "count", "I", 0);
        int name = fieldId(c, "name", "Ljava/lang/String;", 0);
        int any = fieldId(c, "any", "Ljava/lang/Object;", 0);
        int wide = fieldId(c, "wide", "J", 0);
        int shared = fieldId(new Holder(), "shared", "I", STATIC);
        check(count != 0 && name != 0 && any != 0 && wide != 0 && shared != 0, "field IDs found");
        check(fieldWord(c, count, T_INT, null) == 17, "an int field of a superclass by its address");
        check(fieldWord(c, wide, T_LONG, null) == 5, "a long field's low word");
        check(fieldWord(null, shared, T_INT, null) == 41, "a static field through its slot");
        setField(c, name, T_REFERENCE, "other");
        check("other".equals(c.name), "a String stored into a String field");
        setField(c, any, T_REFERENCE, c);
        check(c.any == c, "any object stored into an Object field");
        setField(c, name, T_REFERENCE, null);
        check(c.name == null, "null stored into a reference field");
    }

    private static void strings() {
        char[] out = new char[4];
        stringRegion("h\u20ACllo", 1, 3, out);
        check(out[0] == '\u20AC' && out[1] == 'l' && out[2] == 'l' && out[3] == 0, "a String region's UTF-16 chars");
        stringRegion("abc", 3, 0, out);
        check(true, "an empty region at the end passes");
    }

    private static void arrays() {
        int[] ints = {3, 4, 5};
        check(elementWord(ints, 2, T_INT, null) == 5, "an int element by its address");
        String[] strings = {"a", "b"};
        check(elementWord(strings, 1, T_REFERENCE, null) == addressOf("b"), "a reference element by its address");
        setElement(strings, 0, T_REFERENCE, "z");
        check("z".equals(strings[0]), "a String stored into a String[]");
        Object[] objects = new Object[1];
        setElement(objects, 0, T_REFERENCE, ints);
        check(objects[0] == ints, "an array stored into an Object[]");
        setElement(strings, 1, T_REFERENCE, null);
        check(strings[1] == null, "null stored into a String[]");

        byte[] bytes = {1, 2, 3, 4, 5, 6, 7, 8};
        int[] target = new int[3];
        copyRegion(target, 4, 8, bytes, 1);
        check(target[0] == 0 && target[1] == 0x04030201 && target[2] == 0x08070605, "bytes copied into an int array at a byte offset");
        byte[] back = new byte[3];
        copyRegion(target, 5, 3, back, 0);
        check(back[0] == 2 && back[1] == 3 && back[2] == 4, "bytes copied out of an int array");
        char[] chars = {'a', 'b'};
        copyRegion(chars, 4, 0, back, 0);
        check(true, "an empty copy at the end passes");
    }

    /** The chunk test memory is native memory of the test natives, never given to the heap before. */
    private static void heapChunks() {
        int size = chunkBytes();
        long before = Runtime.getRuntime().totalMemory();
        check(!addChunk(0, 8), "an area too small for a chunk is refused");
        check(addChunk(0, size), "a native's memory becomes a heap chunk");
        long grown = Runtime.getRuntime().totalMemory();
        check(grown > before && grown <= before + size, "the chunk's bytes join the heap");
        check(!addChunk(0, size), "memory already in the heap is refused");
        fillKept();
        check(keptInChunk(0), "new objects go into the added chunk");
        check(replaceFirstChunk(), "the heap moves out of one chunk into another");
        check(keptIntact(0), "objects moved out of the replaced chunk intact");
        check(!releaseChunk(0), "the replaced chunk is no longer in the heap");
        check(releaseChunk(1), "a chunk is given back, its objects moved out");
        check(keptIntact(1), "objects moved out of the given-back chunk intact");
        kept = null;
        check(Runtime.getRuntime().totalMemory() == before, "the heap is its old size again");
        check(!releaseChunk(1), "a chunk given back is gone");
    }

    /**
     * Objects made while the test chunk heads the free list. Only this
     * static names them, so no caller's register holds one in place.
     */
    private static Object[] kept;

    private static void fillKept() {
        kept = new Object[64];
        for (int i = 0; i < kept.length; i++) {
            kept[i] = new int[] {i, i + 1};
        }
    }

    private static boolean keptInChunk(int which) {
        boolean any = inChunk(kept, which);
        for (int i = 0; i < kept.length; i++) {
            any |= inChunk(kept[i], which);
        }
        return any;
    }

    /** The kept objects are whole and none lies in the chunk given back. */
    private static boolean keptIntact(int goneChunk) {
        boolean intact = !inChunk(kept, goneChunk);
        for (int i = 0; i < kept.length; i++) {
            int[] pair = (int[]) kept[i];
            intact &= pair[0] == i && pair[1] == i + 1 && !inChunk(pair, goneChunk);
        }
        return intact;
    }

    // --- natives (checked_test_natives.cpp) ---------------------------------------

    static native void verify(Object object, int kind);

    /** A framed native whose callback (sleepBriefly) switches threads. */
    static native void switchInFrame();

    /** Torv_KniThrowNew from a native not called through a generated frame. */
    static native void throwNewUnframed();

    /** Called back from switchInFrame's native. */
    static int sleepBriefly() {
        try {
            Thread.sleep(1);
        } catch (InterruptedException e) {
            return 1;
        }
        return 0;
    }

    /** The address of a native word block shaped like an object whose class does not name its type block. */
    static native int invalidObject();

    static native void verifyAddress(int address, int kind);

    static native int fieldId(Object object, String name, String signature, int flags);

    /** The word at Torv_KniGetFieldAddress. */
    static native int fieldWord(Object object, int id, int type, Object value);

    static native void setField(Object object, int id, int type, Object value);

    static native void stringRegion(String s, int offset, int count, char[] out);

    /** The word at Torv_KniGetArrayElementAddress. */
    static native int elementWord(Object array, int index, int type, Object value);

    static native void setElement(Object array, int index, int type, Object value);

    /** Torv_KniCopyArrayRegion through a native buffer filled from or emptied into bytes. */
    static native void copyRegion(Object array, int offset, int count, byte[] bytes, int direction);

    static native void fatalError(String message);

    static native boolean addChunk(int which, int size);

    static native boolean releaseChunk(int which);

    static native boolean replaceFirstChunk();

    static native int chunkBytes();

    static native boolean inChunk(Object object, int which);

    private static int addressOf(Object object) {
        return com.torv.vm.Memory.addressOf(object);
    }

    /** The class record of an object's class: an object of java.lang.Class. */
    private static Object classOf(Object object) {
        return com.torv.vm.Memory.objectAt(com.torv.vm.Memory.loadWord(com.torv.vm.Memory.loadWord(addressOf(object))));
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("checked natives: FAILED " + what);
        }
    }

    /** One misuse, named by the argument; returning means the check let it through. */
    public static void main(String[] args) {
        String name = args.length > 0 ? args[0] : "";
        CheckedMisuse.make(name);
        System.out.println("misuse " + name + " was let through");
        System.exit(3);
    }

    private CheckedServicesTests() {
    }
}
