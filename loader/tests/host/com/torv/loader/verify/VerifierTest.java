package com.torv.loader.verify;

import static com.torv.loader.classfile.ClassFileBuilder.frame;
import static com.torv.loader.classfile.ClassFileBuilder.item;
import static com.torv.loader.classfile.ClassFileBuilder.object;
import static com.torv.loader.classfile.ClassFileBuilder.uninitialized;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;

import com.torv.loader.classfile.ClassFileBuilder;
import com.torv.loader.classfile.Reading;
import com.torv.loader.link.LinkFixture;
import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import org.junit.Before;
import org.junit.Test;

/**
 * The verifier over class files written here, one small bad method per
 * error code, with the good forms next to them. Each fixture is a class of
 * its own, read and prepared as the loader does, then verified.
 */
public class VerifierTest {
    private static final int STATIC = ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_STATIC;
    private static final int PUBLIC = ObjectLayout.ACC_PUBLIC;
    private static final int[][] NONE = {};

    private LinkFixture link;
    private int serial;

    @Before
    public void setUp() {
        link = new LinkFixture();
    }

    /** A static method "m" of a new class, with this descriptor and Code attribute. */
    private interface Method {
        byte[] code(ClassFileBuilder b);
    }

    private static byte[] bytes(int... values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            b[i] = (byte) values[i];
        }
        return b;
    }

    private static int hi(int index) {
        return index >> 8;
    }

    private static int lo(int index) {
        return index & 0xFF;
    }

    /** Reads, prepares and verifies a class; "ok" or the error's message. */
    private String verify(String name, ClassFileBuilder b) {
        int cls = Reading.read(name.replace('/', '.'), b.toBytes());
        Linker.prepareWithSupers(cls, length -> link.classArray(new ArrayList<>(java.util.Collections.nCopies(length, 0))));
        try {
            Verifier.verifyClass(cls);
            return "ok";
        } catch (NoClassDefFoundError e) {
            return e.getMessage();
        }
    }

    private String method(int flags, String descriptor, Method m) {
        String name = "t/V" + serial++;
        ClassFileBuilder b = new ClassFileBuilder(name);
        b.method(flags, "m", descriptor, m.code(b));
        return verify(name, b);
    }

    private String staticVoid(int maxStack, int maxLocals, byte[] code, byte[]... frames) {
        return method(STATIC, "()V", b -> b.code(maxStack, maxLocals, code, new int[0],
                frames.length == 0 ? new byte[0][] : new byte[][] {b.stackMap(frames)}));
    }

    private static String error(int code, int serial) {
        return "verify error " + code + " in t.V" + serial;
    }

    /** Runs every case and checks its outcome: the code it fails with, or 0 for a pass. */
    private void check(Map<String, Object[]> cases) {
        List<String> wrong = new ArrayList<>();
        for (Map.Entry<String, Object[]> c : cases.entrySet()) {
            int expected = (Integer) c.getValue()[0];
            @SuppressWarnings("unchecked")
            java.util.function.Supplier<String> run = (java.util.function.Supplier<String>) c.getValue()[1];
            int number = serial;
            String got = run.get();
            String want = expected == 0 ? "ok" : error(expected, number);
            if (!want.equals(got)) {
                wrong.add(c.getKey() + ": expected " + want + ", got " + got);
            }
        }
        assertEquals(String.join("\n", wrong), 0, wrong.size());
    }

    private static void add(Map<String, Object[]> cases, String what, int code, java.util.function.Supplier<String> run) {
        cases.put(what, new Object[] {code, run});
    }

    @Test
    public void stackAndLocalsErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "max_stack exceeded", 1, () -> staticVoid(0, 0, bytes(0x03, 0x57, 0xb1)));
        add(cases, "empty pop", 2, () -> staticVoid(1, 0, bytes(0x57, 0xb1)));
        add(cases, "dup2 splitting a long", 3, () -> staticVoid(6, 0, bytes(0x09, 0x03, 0x5c, 0xb1)));
        add(cases, "dup2 over a long", 0, () -> staticVoid(4, 0, bytes(0x09, 0x5c, 0x58, 0x58, 0xb1)));
        add(cases, "iadd on a reference", 4, () -> staticVoid(2, 0, bytes(0x01, 0x03, 0x60, 0x57, 0xb1)));
        add(cases, "String as int[]", 4, () -> method(STATIC, "(Ljava/lang/String;)V",
                b -> b.code(2, 1, bytes(0x2a, 0x03, 0x2e, 0x57, 0xb1), new int[0])));
        add(cases, "long into local 0 of max_locals 1", 5, () -> staticVoid(2, 1, bytes(0x09, 0x3f, 0xb1)));
        add(cases, "iload of an unset local", 6, () -> staticVoid(1, 1, bytes(0x1a, 0x57, 0xb1)));
        add(cases, "ldc index outside the pool", 120, () -> staticVoid(1, 0, bytes(0x12, 0xff, 0x57, 0xb1)));
        check(cases);
    }

    @Test
    public void controlFlowErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "target without frame", 8, () -> staticVoid(1, 0, bytes(0x03, 0x99, 0x00, 0x03, 0xb1)));
        add(cases, "frame mismatch", 8, () -> staticVoid(1, 0, bytes(0x03, 0x99, 0x00, 0x03, 0xb1),
                frame(4, NONE, new int[][] {item(1)})));
        add(cases, "jump out of the code", 8, () -> staticVoid(0, 0, bytes(0xa7, 0x00, 0x64)));
        add(cases, "frame past the end", 33, () -> staticVoid(0, 0, bytes(0xb1), frame(100, NONE, NONE)));
        add(cases, "frame inside an instruction", 33, () -> staticVoid(1, 0, bytes(0x10, 0x01, 0x57, 0xb1),
                frame(1, NONE, NONE)));
        add(cases, "uninitialised object at a backward branch", 9, () -> method(STATIC, "()V", b -> {
            int cls = b.classRef("java/lang/Object");
            return b.code(1, 0, bytes(0xbb, hi(cls), lo(cls), 0x00, 0xa7, 0xff, 0xff), new int[0],
                    b.stackMap(frame(3, NONE, new int[][] {uninitialized(0)})));
        }));
        add(cases, "no frame after goto", 10, () -> staticVoid(0, 0, bytes(0xa7, 0x00, 0x04, 0x00, 0xb1),
                frame(4, NONE, NONE)));
        add(cases, "goto over a frame-less gap", 0, () -> staticVoid(0, 0, bytes(0xa7, 0x00, 0x03, 0xb1),
                frame(3, NONE, NONE)));
        add(cases, "falls off the end", 34, () -> staticVoid(0, 0, bytes(0x00)));
        add(cases, "ends with a conditional branch", 34, () -> staticVoid(1, 0, bytes(0x03, 0x99, 0xff, 0xff),
                frame(0, NONE, NONE)));
        add(cases, "operand past the code", 41, () -> staticVoid(1, 0, bytes(0x10)));
        add(cases, "jsr", 26, () -> staticVoid(1, 0, bytes(0xa8, 0x00, 0x03, 0xb1)));
        add(cases, "opcode 186", 26, () -> staticVoid(1, 0, bytes(0xba, 0xb1)));
        add(cases, "bad wide form", 26, () -> staticVoid(1, 1, bytes(0xc4, 0x10, 0x00, 0x00, 0xb1)));
        check(cases);
    }

    /** A switch at pc 1 after iconst_0, padded to offset 4, whose entries all branch to the return at end. */
    private String lookupswitch(int... keys) {
        int end = 12 + 8 * keys.length;
        List<Integer> code = new ArrayList<>(List.of(0x03, 0xab, 0, 0));
        addWord(code, end - 1);
        addWord(code, keys.length);
        for (int key : keys) {
            addWord(code, key);
            addWord(code, end - 1);
        }
        code.add(0xb1);
        return staticVoid(1, 0, toBytes(code), frame(end, NONE, NONE));
    }

    private String tableswitch(int low, int high, int entries) {
        int end = 16 + 4 * entries;
        List<Integer> code = new ArrayList<>(List.of(0x03, 0xaa, 0, 0));
        addWord(code, end - 1);
        addWord(code, low);
        addWord(code, high);
        for (int i = 0; i < entries; i++) {
            addWord(code, end - 1);
        }
        code.add(0xb1);
        return staticVoid(1, 0, toBytes(code), frame(end, NONE, NONE));
    }

    private static void addWord(List<Integer> code, int word) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            code.add(word >> shift & 0xFF);
        }
    }

    private static byte[] toBytes(List<Integer> code) {
        byte[] b = new byte[code.size()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) (int) code.get(i);
        }
        return b;
    }

    @Test
    public void switchesNeverRunBackwardsOrPastTheCode() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "lookupswitch keys -5, 3", 0, () -> lookupswitch(-5, 3));
        add(cases, "lookupswitch keys 1, 1", 13, () -> lookupswitch(1, 1));
        add(cases, "tableswitch 0..1", 0, () -> tableswitch(0, 1, 2));
        add(cases, "tableswitch low > high", 26, () -> tableswitch(1, 0, 0));
        add(cases, "tableswitch past the code", 41, () -> tableswitch(0, 0x7fffffff, 1));
        add(cases, "tableswitch with the extreme range", 41, () -> tableswitch(Integer.MIN_VALUE, Integer.MAX_VALUE, 1));
        check(cases);
    }

    @Test
    public void lookupswitchWithNegativePairCountIs26() {
        List<Integer> code = new ArrayList<>(List.of(0x03, 0xab, 0, 0));
        addWord(code, 11);
        addWord(code, -2);
        code.add(0xb1);
        int number = serial;
        assertEquals(error(26, number), staticVoid(1, 0, toBytes(code)));
    }

    @Test
    public void constantPoolAndArrayErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "new of an array class", 11, () -> method(STATIC, "()V", b -> {
            int cls = b.classRef("[I");
            return b.code(1, 0, bytes(0xbb, hi(cls), lo(cls), 0x57, 0xb1), new int[0]);
        }));
        add(cases, "checkcast of a String constant", 11, () -> method(STATIC, "()V", b -> {
            int s = b.string("s");
            return b.code(1, 0, bytes(0x01, 0xc0, hi(s), lo(s), 0x57, 0xb1), new int[0]);
        }));
        add(cases, "catch type not a Throwable", 12, () -> method(STATIC, "()V", b -> {
            int s = b.classRef("java/lang/String");
            return b.code(1, 0, bytes(0x00, 0xb1), new int[] {0, 1, 1, s});
        }));
        add(cases, "ldc of a Class constant", 14, () -> method(STATIC, "()V", b -> {
            int c = b.classRef("java/lang/String");
            return b.code(1, 0, bytes(0x12, c, 0x57, 0xb1), new int[0]);
        }));
        add(cases, "baload on int[]", 15, () -> staticVoid(2, 0, bytes(0x04, 0xbc, 10, 0x03, 0x33, 0x57, 0xb1)));
        add(cases, "aaload on int[]", 16, () -> staticVoid(2, 0, bytes(0x04, 0xbc, 10, 0x03, 0x32, 0x57, 0xb1)));
        add(cases, "bastore on int[]", 17, () -> staticVoid(3, 0, bytes(0x04, 0xbc, 10, 0x03, 0x03, 0x54, 0xb1)));
        add(cases, "aastore of int[] into String[]", 18, () -> method(STATIC, "()V", b -> {
            int s = b.classRef("java/lang/String");
            return b.code(3, 0, bytes(0x04, 0xbd, hi(s), lo(s), 0x03, 0x04, 0xbc, 10, 0x53, 0xb1), new int[0]);
        }));
        add(cases, "newarray of type 12", 26, () -> staticVoid(1, 0, bytes(0x04, 0xbc, 12, 0x57, 0xb1)));
        add(cases, "arraylength of a String", 27, () -> method(STATIC, "()V", b -> {
            int s = b.string("s");
            return b.code(1, 0, bytes(0x12, s, 0xbe, 0x57, 0xb1), new int[0]);
        }));
        add(cases, "multianewarray of 0 dimensions", 28, () -> method(STATIC, "()V", b -> {
            int c = b.classRef("[[I");
            return b.code(2, 0, bytes(0x04, 0xc5, hi(c), lo(c), 0, 0x57, 0xb1), new int[0]);
        }));
        add(cases, "multianewarray of 3 dimensions on int[][]", 28, () -> method(STATIC, "()V", b -> {
            int c = b.classRef("[[I");
            return b.code(3, 0, bytes(0x04, 0x04, 0x04, 0xc5, hi(c), lo(c), 3, 0x57, 0xb1), new int[0]);
        }));
        add(cases, "getstatic of a Methodref", 39, () -> method(STATIC, "()V", b -> {
            int m = b.methodRef("java/lang/Object", "hashCode", "()I");
            return b.code(1, 0, bytes(0xb2, hi(m), lo(m), 0x57, 0xb1), new int[0]);
        }));
        check(cases);
    }

    @Test
    public void returnErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "value return from void", 29, () -> staticVoid(1, 0, bytes(0x03, 0xac)));
        add(cases, "null returned as int", 30, () -> method(STATIC, "()I",
                b -> b.code(1, 0, bytes(0x01, 0xb0), new int[0])));
        add(cases, "plain return from int", 31, () -> method(STATIC, "()I",
                b -> b.code(1, 0, bytes(0xb1), new int[0])));
        add(cases, "constructor returns before super()", 32, () -> constructor(b -> bytes(0xb1), 1));
        add(cases, "constructor calls super()", 0, () -> constructor(b -> {
            int init = b.methodRef("java/lang/Object", "<init>", "()V");
            return bytes(0x2a, 0xb7, hi(init), lo(init), 0xb1);
        }, 1));
        check(cases);
    }

    private String constructor(java.util.function.Function<ClassFileBuilder, byte[]> code, int maxStack) {
        String name = "t/V" + serial++;
        ClassFileBuilder b = new ClassFileBuilder(name);
        b.field(PUBLIC, "own", "I");
        b.method(PUBLIC, "<init>", "()V", b.code(maxStack, 1, code.apply(b), new int[0]));
        return verify(name, b);
    }

    @Test
    public void invokeAndFieldErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "invokestatic of a Fieldref", 20, () -> method(STATIC, "()V", b -> {
            int f = b.fieldRef("java/lang/Object", "x", "I");
            return b.code(1, 0, bytes(0xb8, hi(f), lo(f), 0xb1), new int[0]);
        }));
        add(cases, "<init> by invokestatic", 23, () -> method(STATIC, "()V", b -> {
            int m = b.methodRef("java/lang/Object", "<init>", "()V");
            return b.code(1, 0, bytes(0xb8, hi(m), lo(m), 0xb1), new int[0]);
        }));
        add(cases, "uninitialised item without a new", 24, () -> method(STATIC, "()V", b -> {
            int m = b.methodRef("java/lang/Object", "<init>", "()V");
            return b.code(1, 0, bytes(0xb1, 0xb7, hi(m), lo(m), 0xb1), new int[0],
                    b.stackMap(frame(1, NONE, new int[][] {uninitialized(0)})));
        }));
        add(cases, "<init> on null", 25, () -> method(STATIC, "()V", b -> {
            int m = b.methodRef("java/lang/Object", "<init>", "()V");
            return b.code(1, 0, bytes(0x01, 0xb7, hi(m), lo(m), 0xb1), new int[0]);
        }));
        add(cases, "invokeinterface fourth byte 1", 35, () -> method(STATIC, "()V", b -> {
            int m = b.reference(11, b.classRef("java/lang/Runnable"), b.nameAndType("run", "()V"));
            return b.code(1, 0, bytes(0x01, 0xb9, hi(m), lo(m), 1, 1, 0xb1), new int[0]);
        }));
        add(cases, "invokeinterface count 2", 36, () -> method(STATIC, "()V", b -> {
            int m = b.reference(11, b.classRef("java/lang/Runnable"), b.nameAndType("run", "()V"));
            return b.code(1, 0, bytes(0x01, 0xb9, hi(m), lo(m), 2, 0, 0xb1), new int[0]);
        }));
        add(cases, "invokespecial outside the superclasses", 37, () -> method(STATIC, "()V", b -> {
            int m = b.methodRef("java/lang/String", "length", "()I");
            return b.code(1, 0, bytes(0x01, 0xb7, hi(m), lo(m), 0x57, 0xb1), new int[0]);
        }));
        add(cases, "constructor of another class on a new Object", 38, () -> method(STATIC, "()V", b -> {
            int c = b.classRef("java/lang/Object");
            int m = b.methodRef("java/lang/String", "<init>", "()V");
            return b.code(1, 0, bytes(0xbb, hi(c), lo(c), 0xb7, hi(m), lo(m), 0xb1), new int[0]);
        }));
        add(cases, "super() inside a try block", 38, () -> {
            String name = "t/V" + serial++;
            ClassFileBuilder b = new ClassFileBuilder(name);
            int init = b.methodRef("java/lang/Object", "<init>", "()V");
            int throwable = b.classRef("java/lang/Throwable");
            b.method(PUBLIC, "<init>", "()V", b.code(1, 1, bytes(0x2a, 0xb7, hi(init), lo(init), 0xb1, 0xbf),
                    new int[] {0, 4, 5, 0}, b.stackMap(frame(5, new int[][] {item(6)}, new int[][] {object(throwable)}))));
            return verify(name, b);
        });
        add(cases, "own field stored before super()", 0, () -> constructor(b -> {
            int f = b.fieldRef("t/V" + (serial - 1), "own", "I");
            int init = b.methodRef("java/lang/Object", "<init>", "()V");
            return bytes(0x2a, 0x03, 0xb5, hi(f), lo(f), 0x2a, 0xb7, hi(init), lo(init), 0xb1);
        }, 2));
        add(cases, "inherited field stored before super()", 44, () -> {
            String name = "t/V" + serial++;
            ClassFileBuilder b = new ClassFileBuilder(name, "java/lang/Throwable");
            int f = b.fieldRef("java/lang/Throwable", "detail", "I");
            b.method(PUBLIC, "<init>", "()V", b.code(2, 1, bytes(0x2a, 0x03, 0xb5, hi(f), lo(f), 0xb1), new int[0]));
            return verify(name, b);
        });
        check(cases);
    }

    @Test
    public void stackMapAndRangeErrors() {
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "StackMap item for an offset without new", 42, () -> method(STATIC, "()V",
                b -> b.code(0, 1, bytes(0xb1, 0xb1), new int[0],
                        b.stackMap(frame(1, new int[][] {uninitialized(0)}, NONE)))));
        add(cases, "StackMap class item naming a String constant", 11, () -> method(STATIC, "()V", b -> {
            int s = b.string("s");
            return b.code(0, 1, bytes(0xb1, 0xb1), new int[0], b.stackMap(frame(1, new int[][] {object(s)}, NONE)));
        }));
        add(cases, "range ending inside sipush", 43, () -> method(STATIC, "()V", b -> {
            int throwable = b.classRef("java/lang/Throwable");
            return b.code(1, 0, bytes(0x11, 0x00, 0x01, 0x57, 0xb1), new int[] {0, 1, 4, 0},
                    b.stackMap(frame(4, NONE, new int[][] {object(throwable)})));
        }));
        check(cases);
    }

    @Test
    public void handlerWithoutFrameAndHandlerPastTheEnd() {
        int number = serial;
        String got = method(STATIC, "()V", b -> b.code(1, 0, bytes(0x00, 0xb1), new int[] {0, 1, 200, 0}));
        assertEquals(error(8, number), got);
    }

    // --- classes that failed -------------------------------------------------

    /** Marks a class as failed to load, as the loader leaves it. */
    private static void fail(String name) {
        int cls = ClassRegistry.findClassForLinking(name, false, true);
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, -1);
    }

    @Test
    public void aFailedClassIsNeitherNullNorAnyOtherClass() {
        fail("t.Failed");
        Map<String, Object[]> cases = new LinkedHashMap<>();
        add(cases, "a failed class's value used as int[]", 4, () -> method(STATIC, "()V", b -> {
            int get = b.methodRef("t/Source", "get", "()Lt/Failed;");
            return b.code(2, 0, bytes(0xb8, hi(get), lo(get), 0x03, 0x2e, 0x57, 0xb1), new int[0]);
        }));
        add(cases, "a String returned as a failed class", 30, () -> method(STATIC, "()Lt/Failed;", b -> {
            int s = b.string("s");
            return b.code(1, 0, bytes(0x12, s, 0xb0), new int[0]);
        }));
        add(cases, "null returned as a failed class", 0, () -> method(STATIC, "()Lt/Failed;",
                b -> b.code(1, 0, bytes(0x01, 0xb0), new int[0])));
        add(cases, "a failed class's value as Object", 0, () -> method(STATIC, "()Ljava/lang/Object;", b -> {
            int get = b.methodRef("t/Source", "get", "()Lt/Failed;");
            return b.code(1, 0, bytes(0xb8, hi(get), lo(get), 0xb0), new int[0]);
        }));
        add(cases, "a failed interface receiving a String", 4, () -> method(STATIC, "()V", b -> {
            int m = b.reference(11, b.classRef("t/Failed"), b.nameAndType("run", "()V"));
            int s = b.string("s");
            return b.code(1, 0, bytes(0x12, s, 0xb9, hi(m), lo(m), 1, 0, 0xb1), new int[0]);
        }));
        check(cases);
    }

    @Test
    public void invokesSetTheCallFlagAndNothingElseDoes() {
        String name = "t/Calls";
        ClassFileBuilder b = new ClassFileBuilder(name);
        int hash = b.methodRef("java/lang/Object", "hashCode", "()I");
        b.method(STATIC, "calls", "(Ljava/lang/Object;)I", b.code(1, 1, bytes(0x2a, 0xb6, hi(hash), lo(hash), 0xac),
                new int[0]));
        b.method(STATIC, "leaf", "(I)I", b.code(2, 1, bytes(0x1a, 0x04, 0x60, 0xac), new int[0]));
        assertEquals("ok", verify(name, b));
        int cls = ClassRegistry.findClass("t.Calls", true);
        Map<String, Boolean> marks = new LinkedHashMap<>();
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            marks.put(m.getName(), (m.flags & ObjectLayout.METHOD_CALLS) != 0);
        }
        assertEquals(Map.of("calls", true, "leaf", false), marks);
    }

    @Test
    public void theVerifierIsUsableAfterAFailure() {
        int number = serial;
        assertEquals(error(2, number), staticVoid(1, 0, bytes(0x57, 0xb1)));
        assertEquals("ok", staticVoid(1, 0, bytes(0x03, 0x57, 0xb1)));
        assertNotEquals(0, serial);
        assertTrue(serial > number);
    }
}
