package com.torv.loader.classfile;

import com.torv.loader.link.TestImage;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.classfile.ClassFileBuilder.frame;
import static com.torv.loader.classfile.ClassFileBuilder.item;
import static com.torv.loader.classfile.ClassFileBuilder.object;
import static com.torv.loader.classfile.ClassFileBuilder.u2s;
import static com.torv.loader.classfile.ClassFileBuilder.uninitialized;
import static com.torv.loader.classfile.Reading.assertFormatError;
import static com.torv.loader.classfile.Reading.failure;
import static com.torv.loader.classfile.Reading.read;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.function.Function;
import org.junit.Test;

/**
 * Malformed class files, each beside a good twin that differs only in the
 * fault, so that each case shows the reader rejects that fault and nothing
 * else.
 */
public class ClassFileRejectTest {
    private static final int PUBLIC = ObjectLayout.ACC_PUBLIC;
    private static final int PRIVATE = ObjectLayout.ACC_PRIVATE;
    private static final int PROTECTED = ObjectLayout.ACC_PROTECTED;
    private static final int STATIC = ObjectLayout.ACC_STATIC;
    private static final int FINAL = ObjectLayout.ACC_FINAL;
    private static final int VOLATILE = ObjectLayout.ACC_VOLATILE;
    private static final int NATIVE = ObjectLayout.ACC_NATIVE;
    private static final int INTERFACE = ObjectLayout.ACC_INTERFACE;
    private static final int ABSTRACT = ObjectLayout.ACC_ABSTRACT;
    private static final byte[] RETURN = {(byte) 0xB1};
    private static final byte[][] NONE = new byte[0][];
    private static final int[][] EMPTY = new int[0][];

    /** A class file with a fault when bad is set, and without it otherwise. */
    private record Case(String what, Function<Boolean, byte[]> bytes) {
    }

    /** Adds to a class of its own a fault when bad is set. */
    private interface Twin {
        void build(ClassFileBuilder b, boolean bad);
    }

    private static final List<Case> CASES = new ArrayList<>();

    private static void add(String what, Twin twin) {
        CASES.add(new Case(what, bad -> {
            ClassFileBuilder b = new ClassFileBuilder("t/C");
            twin.build(b, bad);
            return b.toBytes();
        }));
    }

    private static void addRaw(String what, Function<Boolean, byte[]> bytes) {
        CASES.add(new Case(what, bytes));
    }

    static {
        // Header and size.
        addRaw("bad magic", bad -> {
            ClassFileBuilder b = new ClassFileBuilder("t/C");
            b.magic = bad ? 0xCAFEBABF : 0xCAFEBABE;
            return b.toBytes();
        });
        addRaw("major version 44", bad -> version(bad ? 44 : 45));
        addRaw("major version 49", bad -> version(bad ? 49 : 48));
        addRaw("one byte extra", bad -> {
            byte[] good = new ClassFileBuilder("t/C").toBytes();
            return bad ? Arrays.copyOf(good, good.length + 1) : good;
        });
        addRaw("cut short by one byte", bad -> {
            byte[] good = new ClassFileBuilder("t/C").toBytes();
            return bad ? Arrays.copyOf(good, good.length - 1) : good;
        });

        // Constant pool.
        for (int tag : new int[] {0, 2, 13, 200}) {
            add("constant tag " + tag, (b, bad) -> b.raw(1, bad ? tag : ConstantPool.INTEGER, 0, 0, 0, 0));
        }
        add("a long in the last slot", (b, bad) -> b.raw(bad ? 1 : 2, ConstantPool.LONG, 0, 0, 0, 0, 0, 0, 0, 0));
        add("name-and-type used by a field and a method reference", (b, bad) -> {
            int nat = b.nameAndType("x", "I");
            b.reference(ConstantPool.FIELDREF, b.classRef("t/D"), nat);
            b.reference(ConstantPool.METHODREF, b.classRef("t/D"), bad ? nat : b.nameAndType("x", "()I"));
        });
        add("reference to a class index that is no Class", (b, bad) ->
                b.reference(ConstantPool.FIELDREF, bad ? b.integer(3) : b.classRef("t/D"), b.nameAndType("x", "I")));
        add("reference to a name-and-type index that is no NameAndType", (b, bad) ->
                b.reference(ConstantPool.METHODREF, b.classRef("t/D"), bad ? b.utf8("()V") : b.nameAndType("m", "()V")));
        add("Class constant naming an Integer", (b, bad) ->
                b.raw(1, ConstantPool.CLASS, 0, bad ? b.integer(4) : b.utf8("t/D")));
        add("String constant naming an Integer", (b, bad) ->
                b.raw(1, ConstantPool.STRING, 0, bad ? b.integer(4) : b.utf8("text")));
        add("class name with a ';'", (b, bad) -> b.classRef(bad ? "t/D;" : "t/D$1"));
        add("array class of 256 dimensions", (b, bad) -> b.classRef("[".repeat(bad ? 256 : 255) + "Lt/D;"));
        add("Utf8 with a 0 byte", (b, bad) -> {
            b.utf8Bytes(bad ? new int[] {0x41, 0x00} : new int[] {0x41, 0xC0, 0x80});
            b.integer(0x41414141);
        });
        // The bad twins declare one byte less than the good ones: the character
        // is complete only when read beyond the entry.
        add("Utf8 whose last byte starts a two-byte character", (b, bad) ->
                b.utf8Declaring(bad ? 2 : 3, 0x41, 0xC3, 0xA9));
        add("Utf8 whose last two bytes start a three-byte character", (b, bad) ->
                b.utf8Declaring(bad ? 2 : 3, 0xE2, 0x82, 0xAC));

        // Class.
        add("abstract and final class", (b, bad) -> b.access = PUBLIC | ABSTRACT | (bad ? FINAL : 0));
        add("interface that is not abstract", (b, bad) -> b.access = PUBLIC | INTERFACE | (bad ? 0 : ABSTRACT));
        add("final interface", (b, bad) -> b.access = PUBLIC | INTERFACE | ABSTRACT | (bad ? FINAL : 0));
        add("this_class that is no Class constant", (b, bad) -> {
            if (bad) {
                b.thisClass = b.utf8("t/C");
            }
        });
        add("super_class 0", (b, bad) -> {
            if (bad) {
                b.superClass = 0;
            }
        });
        add("interface index that is no Class constant", (b, bad) ->
                b.implement("t/I").implement(bad ? b.utf8("t/J") : b.classRef("t/J")));
        add("unknown attribute longer than the file", (b, bad) ->
                b.classAttribute(b.attribute("Extra", bad ? 100 : 2, new byte[2])));

        // Fields.
        for (String name : new String[] {"", "a-b", "a.b", "a/b", "a;b", "a[b", "<init>", "a b"}) {
            add("field name '" + name + "'", (b, bad) -> b.field(0, bad ? name : "a$b_9\u00c0\u00e9", "I"));
        }
        add("field descriptor of 256 dimensions", (b, bad) -> b.field(0, "x", "[".repeat(bad ? 256 : 255) + "I"));
        for (String descriptor : new String[] {"V", "", "L;", "Lt/D", "II", "[", "Q", "Lt/D;I"}) {
            add("field descriptor '" + descriptor + "'", (b, bad) -> b.field(0, "x", bad ? descriptor : "Lt/D;"));
        }
        add("duplicate field", (b, bad) -> {
            b.field(0, "x", "I");
            b.field(PRIVATE, "x", bad ? "I" : "J");
        });
        add("interface field without final", (b, bad) -> {
            b.access = PUBLIC | INTERFACE | ABSTRACT;
            b.field(PUBLIC | STATIC | (bad ? 0 : FINAL), "F", "I", b.constantValue(b.integer(1)));
        });
        add("final volatile field", (b, bad) -> b.field(VOLATILE | (bad ? FINAL : 0), "x", "I"));
        add("public protected field", (b, bad) -> b.field(PROTECTED | (bad ? PUBLIC : 0), "x", "I"));
        add("private protected field", (b, bad) -> b.field(PRIVATE | (bad ? PROTECTED : 0), "x", "I"));
        add("ConstantValue string for an int", (b, bad) ->
                b.field(STATIC, "x", "I", b.constantValue(bad ? b.string("s") : b.integer(1))));
        add("ConstantValue long for an int", (b, bad) ->
                b.field(STATIC | FINAL, "x", "I", b.constantValue(bad ? b.longConstant(1) : b.integer(1))));
        add("ConstantValue string for an Object", (b, bad) ->
                b.field(STATIC, "x", bad ? "Ljava/lang/Object;" : "Ljava/lang/String;", b.constantValue(b.string("s"))));
        add("ConstantValue float for a double", (b, bad) ->
                b.field(STATIC, "x", "D", b.constantValue(bad ? b.floatConstant(1) : b.doubleConstant(1))));
        add("two ConstantValue attributes", (b, bad) -> {
            byte[] value = b.constantValue(b.integer(1));
            b.field(STATIC, "x", "I", bad ? new byte[][] {value, value} : new byte[][] {value});
        });
        add("attribute length beyond its contents", (b, bad) ->
                b.field(STATIC, "x", "I", b.attribute("ConstantValue", bad ? 3 : 2, u2s(b.integer(1)))));

        // Methods.
        for (String name : new String[] {"", "a-b", "a.b", "<x>", "<clinit"}) {
            add("method name '" + name + "'", (b, bad) -> b.method(PUBLIC, bad ? name : "run$1", "()V", b.returnCode()));
        }
        add("constructor returning int", (b, bad) -> b.method(PUBLIC, "<init>", bad ? "()I" : "(I)V", b.returnCode()));
        for (String descriptor : new String[] {"", "()", "(I", "(V)V", "()VV", "()II", "(L;)V", "I"}) {
            add("method descriptor '" + descriptor + "'", (b, bad) ->
                    b.method(PUBLIC, "m", bad ? descriptor : "(ILt/D;[[J)[Lt/D;", b.returnCode()));
        }
        add("<clinit> with a malformed descriptor", (b, bad) -> b.method(STATIC, "<clinit>", bad ? "(I" : "(I)V", b.returnCode()));
        add("256 argument types", (b, bad) ->
                b.method(STATIC, "m", "(" + "I".repeat(bad ? 256 : 255) + ")V", b.returnCode()));
        add("duplicate method", (b, bad) -> {
            b.method(PUBLIC, "m", "()V", b.returnCode());
            b.method(STATIC, "m", bad ? "()V" : "(I)V", b.returnCode());
        });
        add("interface method that is not abstract", (b, bad) -> {
            b.access = PUBLIC | INTERFACE | ABSTRACT;
            b.method(PUBLIC | (bad ? 0 : ABSTRACT), "m", "()V", bad ? new byte[][] {b.returnCode()} : NONE);
        });
        add("interface method that is not public", (b, bad) -> {
            b.access = PUBLIC | INTERFACE | ABSTRACT;
            b.method(ABSTRACT | (bad ? 0 : PUBLIC), "m", "()V");
        });
        for (int clash : new int[] {PRIVATE, STATIC, FINAL, ObjectLayout.ACC_SYNCHRONIZED, NATIVE, ObjectLayout.ACC_STRICT}) {
            add("abstract method with flag " + clash, (b, bad) -> b.method(ABSTRACT | (bad ? clash : PROTECTED), "m", "()V"));
        }
        for (int clash : new int[] {STATIC, FINAL, ObjectLayout.ACC_SYNCHRONIZED, NATIVE, ABSTRACT}) {
            add("constructor with flag " + clash, (b, bad) ->
                    b.method(PUBLIC | (bad ? clash : 0), "<init>", "()V", (bad && (clash & (NATIVE | ABSTRACT)) != 0)
                            ? NONE : new byte[][] {b.returnCode()}));
        }
        add("public private method", (b, bad) -> b.method(PRIVATE | (bad ? PUBLIC : 0), "m", "()V", b.returnCode()));
        add("Code on an abstract method", (b, bad) ->
                b.method(PUBLIC | ABSTRACT, "m", "()V", bad ? new byte[][] {b.returnCode()} : NONE));
        add("Code on a native method", (b, bad) ->
                b.method(PUBLIC | NATIVE, "m", "()V", bad ? new byte[][] {b.returnCode()} : NONE));
        add("two Code attributes", (b, bad) -> {
            byte[] code = b.returnCode();
            b.method(PUBLIC, "m", "()V", bad ? new byte[][] {code, code} : new byte[][] {code});
        });
        add("no Code on a concrete method", (b, bad) ->
                b.method(PUBLIC, "m", "()V", bad ? NONE : new byte[][] {b.returnCode()}));
        add("code length 0", (b, bad) -> b.method(PUBLIC, "m", "()V", b.code(0, 1, bad ? new byte[0] : RETURN, new int[0])));
        add("handler whose start is its end", (b, bad) ->
                b.method(PUBLIC, "m", "()V", b.code(1, 1, new byte[4], new int[] {1, bad ? 1 : 2, 3, 0})));
        add("handler ending past the code", (b, bad) ->
                b.method(PUBLIC, "m", "()V", b.code(1, 1, new byte[4], new int[] {0, bad ? 5 : 4, 3, 0})));
        add("Exceptions twice", (b, bad) -> {
            byte[] thrown = b.exceptions(b.classRef("java/lang/Exception"));
            b.method(PUBLIC, "m", "()V", b.returnCode(), thrown, bad ? thrown : b.exceptions());
        });
        add("Exceptions naming an Integer", (b, bad) ->
                b.method(PUBLIC, "m", "()V", b.returnCode(), b.exceptions(bad ? b.integer(1) : b.classRef("t/E"))));

        // Stack maps.
        add("a second StackMap", (b, bad) -> {
            byte[] map = b.stackMap(frame(0, EMPTY, EMPTY));
            b.method(PUBLIC, "m", "()V", b.returnCode(bad ? new byte[][] {map, map} : new byte[][] {map}));
        });
        add("StackMap directly on a method", (b, bad) -> {
            byte[] map = b.stackMap(frame(0, EMPTY, EMPTY));
            b.method(PUBLIC, "m", "()V", bad ? new byte[][] {b.returnCode(), map} : new byte[][] {b.returnCode(map)});
        });
        stackMap("stack-map constant index 0x7FF9", 1, 1, bad ->
                frame(0, new int[][] {object(bad ? 0x7FF9 : 0x7FF8)}, EMPTY));
        stackMap("stack-map offset 0x8000", 1, 1, bad ->
                frame(0, EMPTY, new int[][] {uninitialized(bad ? 0x8000 : 0x7FFF)}));
        stackMap("stack-map tag 9", 1, 1, bad -> frame(0, new int[][] {item(bad ? 9 : 6)}, EMPTY));
        stackMap("more locals than max_locals", 2, 1, bad ->
                frame(0, bad ? new int[][] {item(1), item(2)} : new int[][] {item(1)}, EMPTY));
        stackMap("a long local counts twice", 2, 2, bad ->
                frame(0, bad ? new int[][] {item(4), item(1)} : new int[][] {item(4)}, EMPTY));
        stackMap("more stack than max_stack", 1, 2, bad ->
                frame(0, EMPTY, bad ? new int[][] {item(1), item(2)} : new int[][] {item(1)}));
        stackMap("a double on the stack counts twice", 2, 2, bad ->
                frame(0, EMPTY, bad ? new int[][] {item(3), item(3)} : new int[][] {item(3)}));
        add("stack-map lists past the reach of a char index", (b, bad) -> {
            // 330 frames of distinct 200-item lists need indices above 0xFFFF; 300 do not.
            int frames = bad ? 330 : 300;
            byte[][] list = new byte[frames][];
            for (int i = 0; i < frames; i++) {
                int[][] locals = new int[200][];
                Arrays.fill(locals, item(1));
                locals[0] = object(i + 1);
                list[i] = frame(i, locals, EMPTY);
            }
            b.method(STATIC, "m", "()V", b.code(0, 200, RETURN, new int[0], b.stackMap(list)));
        });
    }

    private interface FrameTwin {
        byte[] frame(boolean bad);
    }

    private static void stackMap(String what, int maxStack, int maxLocals, FrameTwin frame) {
        add(what, (b, bad) -> b.method(STATIC, "m", "()V",
                b.code(maxStack, maxLocals, RETURN, new int[0], b.stackMap(frame.frame(bad)))));
    }

    private static byte[] version(int major) {
        ClassFileBuilder b = new ClassFileBuilder("t/C");
        b.major = major;
        return b.toBytes();
    }

    @Test
    public void everyFaultIsAFormatErrorWhileItsGoodTwinIsRead() {
        for (Case c : CASES) {
            new TestImage();
            try {
                read("t.C", c.bytes().apply(false));
            } catch (Error e) {
                throw new AssertionError("good twin of '" + c.what() + "' rejected", e);
            }
            new TestImage();
            assertFormatError(c.what(), "t.C", c.bytes().apply(true));
        }
    }

    @Test
    public void aFileOfAnotherClassIsNotFound() {
        new TestImage();
        Throwable e = failure("another class", "t.Expected", new ClassFileBuilder("t/Other").toBytes());
        assertEquals(NoClassDefFoundError.class, e.getClass());
        assertEquals("class not found: t.Expected (used in t.Expected)", e.getMessage());
    }

    @Test
    public void everyCutOfARealClassFileIsAFormatError() {
        Map<String, byte[]> fixtures = Reading.fixtures();
        for (String name : new String[] {"fixture.reader.Square", "fixture.reader.Fields"}) {
            byte[] bytes = fixtures.get(name);
            for (int length = 0; length < bytes.length; length++) {
                new TestImage();
                assertFormatError(name + " cut to " + length, name, Arrays.copyOf(bytes, length));
            }
        }
    }

    /**
     * Random corruption of real class files: every read either succeeds or
     * fails with a link error about the class, never with another exception
     * and never reading outside the file.
     */
    @Test
    public void corruptedClassFilesFailOnlyWithLinkErrors() {
        Random random = new Random(0x5EED);
        int failures = 0;
        int reads = 0;
        for (Map.Entry<String, byte[]> entry : Reading.fixtures().entrySet()) {
            String name = entry.getKey();
            for (int round = 0; round < 400; round++) {
                byte[] bytes = entry.getValue().clone();
                int changes = 1 + random.nextInt(3);
                for (int k = 0; k < changes; k++) {
                    int at = random.nextInt(bytes.length);
                    bytes[at] = random.nextInt(4) == 0 ? (byte) (bytes[at] ^ 1 << random.nextInt(8)) : (byte) random.nextInt();
                }
                new TestImage();
                reads++;
                try {
                    read(name, bytes);
                } catch (Error e) {
                    assertNull(LinkContext.className());
                    String message = String.valueOf(e.getMessage());
                    boolean formatError = e.getClass() == Error.class && message.equals("class format error in " + name);
                    boolean notFound = e instanceof NoClassDefFoundError && message.startsWith("class not found: ");
                    if (!formatError && !notFound) {
                        throw new AssertionError(name + " round " + round + ": unexpected " + e, e);
                    }
                    failures++;
                } catch (RuntimeException e) {
                    throw new AssertionError(name + " round " + round + ": unexpected " + e, e);
                }
            }
        }
        assertTrue("most corruptions are caught: " + failures + " of " + reads, failures > reads / 2);
    }

    /** The placeholder a failed read leaves keeps its registration. */
    @Test
    public void aFailedReadLeavesTheRecordRegistered() {
        new TestImage();
        ClassFileBuilder b = new ClassFileBuilder("t/C");
        b.field(0, "x", "Lt/Used;");
        b.field(0, "x", "Lt/Used;");
        assertFormatError("duplicate field", "t.C", b.toBytes());
        int cls = ClassRegistry.findClass("t.C", true);
        assertTrue(cls != 0);
        assertEquals(ObjectLayout.CLASS_APPLICATION, ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_APPLICATION);
        assertTrue("field types are looked up as they are read", ClassRegistry.findClass("t.Used", true) != 0);
    }
}
