package com.torv.loader.classfile;

import com.torv.loader.code.CodeSink;
import com.torv.loader.link.TestImage;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.classfile.ClassFileBuilder.frame;
import static com.torv.loader.classfile.ClassFileBuilder.item;
import static com.torv.loader.classfile.ClassFileBuilder.object;
import static com.torv.loader.classfile.ClassFileBuilder.uninitialized;
import static com.torv.loader.classfile.Reading.field;
import static com.torv.loader.classfile.Reading.fields;
import static com.torv.loader.classfile.Reading.method;
import static com.torv.loader.classfile.Reading.methods;
import static com.torv.loader.classfile.Reading.object;
import static com.torv.loader.classfile.Reading.pool;
import static com.torv.loader.classfile.Reading.read;
import static com.torv.loader.classfile.Reading.word;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.junit.Test;

public class ClassFileReaderTest {
    private static final int ACC_PUBLIC = ObjectLayout.ACC_PUBLIC;
    private static final int ACC_STATIC = ObjectLayout.ACC_STATIC;
    private static final int ACC_FINAL = ObjectLayout.ACC_FINAL;
    private static final int ACC_ABSTRACT = ObjectLayout.ACC_ABSTRACT;
    private static final int INLINE = ObjectLayout.FIELD_INLINE_CONSTANT;
    private static final int INITIAL = ObjectLayout.FIELD_INITIAL_VALUE;
    private static final byte[] RETURN = {(byte) 0xB1};

    private final TestImage image = new TestImage();
    private final Map<String, byte[]> fixtures = Reading.fixtures();

    private int readFixture(String simpleName) {
        String name = "fixture.reader." + simpleName;
        return read(name, fixtures.get(name));
    }

    // --- the corpus of compiled and preverified classes ----------------------------

    @Test
    public void everyFixtureClassAgreesWithAPlainReadingOfItsFile() {
        assertTrue(fixtures.size() >= 6);
        for (Map.Entry<String, byte[]> entry : fixtures.entrySet()) {
            int cls = read(entry.getKey(), entry.getValue());
            assertRecordMatches(entry.getKey(), cls, new ClassFileModel(entry.getValue()));
        }
    }

    private void assertRecordMatches(String name, int cls, ClassFileModel model) {
        assertEquals(name, model.access | ObjectLayout.CLASS_APPLICATION, word(cls, ObjectLayout.CLASS_FLAGS));
        assertEquals(name, 0, word(cls, ObjectLayout.CLASS_INSTANCE_SIZE));
        assertEquals(name, model.superName, object(cls, ObjectLayout.CLASS_SUPERCLASS_NAME));
        String[] interfaces = (String[]) object(cls, ObjectLayout.CLASS_INTERFACE_NAMES);
        if (model.interfaces.isEmpty()) {
            assertNull(name, interfaces);
        } else {
            assertEquals(name, model.interfaces, Arrays.asList(interfaces));
        }
        assertEquals(name, model.fields.size() << 16 | model.methods.size(),
                word(cls, ObjectLayout.CLASS_ENTRY_COUNTS));
        assertEquals(name, 0, word(cls, ObjectLayout.CLASS_STATIC_INITIALIZER));

        List<FieldInfo> fields = fields(cls);
        assertEquals(name, model.fields.size(), fields.size());
        for (int i = 0; i < fields.size(); i++) {
            FieldInfo f = fields.get(i);
            ClassFileModel.Member m = model.fields.get(i);
            String what = name + "." + m.name;
            assertEquals(what, cls, f.cls);
            assertEquals(what, m.name, SymbolTable.fieldNames().getString(f.nameId));
            assertEquals(what, expectedTypeId(m.descriptor), f.typeId);
            int extra = 0;
            if (m.constantValue != 0 && (m.access & ACC_STATIC) != 0) {
                extra = (m.access & ACC_FINAL) != 0 ? INLINE : INITIAL;
                assertEquals(what, pool(cls).values[m.constantValue], f.constant1);
            }
            assertEquals(what, m.access | extra, f.flags);
        }

        List<MethodInfo> methods = methods(cls);
        assertEquals(name, model.methods.size(), methods.size());
        SignatureCodec codec = new SignatureCodec();
        for (int i = 0; i < methods.size(); i++) {
            MethodInfo r = methods.get(i);
            ClassFileModel.Member m = model.methods.get(i);
            String what = name + "." + m.name + m.descriptor;
            assertEquals(what, cls, r.cls);
            assertEquals(what, m.name, SymbolTable.methodNames().getString(r.nameId));
            assertEquals(what, codec.encode(m.descriptor.replace('/', '.')), r.signatureId);
            int flags = m.access;
            if (m.name.equals("<clinit>")) {
                flags = flags & ~0x53F | ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER;
            } else if (m.name.equals("<init>")) {
                flags |= ObjectLayout.METHOD_CONSTRUCTOR;
            }
            if (m.handlers.length > 0) {
                flags |= ObjectLayout.METHOD_HAS_HANDLERS;
            }
            if (m.exceptions) {
                flags |= ObjectLayout.METHOD_HAS_EXCEPTIONS;
            }
            assertEquals(what, flags, r.flags);
            assertArrayEquals(what, m.code, r.bytecode);
            assertEquals(what, m.maxStack, r.maxStack);
            assertEquals(what, m.maxLocals, r.maxLocals);
            if (m.handlers.length == 0) {
                assertNull(what, r.handlers);
            } else {
                assertArrayEquals(what, Arrays.copyOf(m.handlers, m.handlers.length + 1), r.handlers);
            }
            if (m.frames == null) {
                assertNull(what, r.stackMap);
            } else {
                assertStackMap(what, m.frames, r.stackMap);
            }
        }
    }

    /** The type id of a descriptor, from the registry as it stands after the read. */
    private static int expectedTypeId(String descriptor) {
        int code = "ZCFDBSIJ".indexOf(descriptor.charAt(0));
        if (code >= 0) {
            return 4 + code;
        }
        String name = descriptor.replace('/', '.');
        if (name.startsWith("L")) {
            name = name.substring(1, name.length() - 1);
        }
        return ClassRegistry.numberOf(ClassRegistry.findClass(name, true));
    }

    /** Every frame's lists are found at their indices, and no list is stored twice. */
    private static void assertStackMap(String what, List<int[][]> frames, char[] map) {
        int n = frames.size();
        assertEquals(what, n, map[0]);
        for (int i = 0; i < n; i++) {
            int[][] frame = frames.get(i);
            assertEquals(what, frame[0][0], map[1 + i]);
            for (int which = 0; which < 2; which++) {
                int[] items = frame[1 + which];
                int index = map[n + 1 + 2 * i + which];
                if (items.length == 0) {
                    assertEquals(what, 0, index);
                } else {
                    assertEquals(what, items.length, map[index]);
                    for (int k = 0; k < items.length; k++) {
                        assertEquals(what, items[k], map[index + 1 + k]);
                    }
                }
            }
        }
        Set<String> lists = new HashSet<>();
        int list = 3 * n + 1;
        while (list < map.length) {
            String items = new String(map, list, map[list] + 1);
            assertTrue(what + " stores a list twice", lists.add(items));
            list += map[list] + 1;
        }
        assertEquals(what, map.length, list);
    }

    @Test
    public void fieldsOfEveryTypeAndTheirConstants() {
        int cls = readFixture("Fields");
        Object[][] constants = {
            // name, type id, flags, constant word 1, constant word 2
            {"FLAG", 4, 0x19 | INLINE, 1, 0},
            {"SMALL", 8, 0x19 | INLINE, -3, 0},
            {"LETTER", 5, 0x19 | INLINE, (int) 'x', 0},
            {"MIDDLE", 9, 0x19 | INLINE, 1000, 0},
            {"SEVEN", 10, 0x19 | INLINE, 7, 0},
            {"LARGE", 10, 0x19 | INLINE, 100000, 0},
            {"BIG", 11, 0x19 | INLINE, 0x01234567, 0x89ABCDEF},
            {"HALF", 6, 0x19 | INLINE, Float.floatToIntBits(1.5f), 0},
            {"PRECISE", 7, 0x19 | INLINE, (int) (Double.doubleToLongBits(3.25) >>> 32), (int) Double.doubleToLongBits(3.25)},
            {"counter", 10, 0x09, 0, 0},
        };
        for (Object[] row : constants) {
            FieldInfo f = field(cls, (String) row[0]);
            assertEquals(row[0] + " type", row[1], f.typeId);
            assertEquals(row[0] + " flags", row[2], f.flags);
            assertEquals(row[0] + " value", row[3], f.constant1);
            assertEquals(row[0] + " low word", row[4], f.constant2);
        }
        FieldInfo name = field(cls, "NAME");
        assertEquals(image.number("java.lang.String"), name.typeId);
        assertEquals(0x19 | INLINE, name.flags);
        assertSame("fixture".intern(), Memory.objectAt(name.constant1));

        Object[][] instance = {
            {"z", 4}, {"b", 8}, {"c", 5}, {"s", 9}, {"i", 10}, {"j", 11}, {"f", 6}, {"d", 7},
            {"o", image.number("java.lang.Object")}, {"text", image.number("java.lang.String")},
            {"numbers", image.number("[I")}, {"shared", image.number("java.lang.Object")},
            {"link", ClassRegistry.numberOf(cls)},
        };
        for (Object[] row : instance) {
            assertEquals((String) row[0], row[1], field(cls, (String) row[0]).typeId);
        }
        int table = ClassRegistry.getClassById(field(cls, "table").typeId);
        assertEquals("[[Ljava.lang.String;", ClassRegistry.nameOf(table));
        assertEquals(ObjectLayout.ACC_PROTECTED | ObjectLayout.ACC_VOLATILE, field(cls, "seen").flags);
        assertEquals(ObjectLayout.ACC_PRIVATE | ObjectLayout.ACC_TRANSIENT, field(cls, "stamp").flags);

        // The compiler sets counter in an initialiser of the class's own.
        MethodInfo initializer = method(cls, "<clinit>");
        assertEquals(ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER, initializer.flags);
        assertEquals(0, initializer.virtualSlot);
        assertEquals((short) 0xF00D, initializer.signatureId);
    }

    @Test
    public void theConstantPoolOfACompiledClass() {
        int cls = readFixture("Fields");
        ConstantPool pool = pool(cls);
        ClassFileModel model = new ClassFileModel(fixtures.get("fixture.reader.Fields"));
        assertEquals(cls, pool.cls);
        assertEquals(model.tags.length, pool.count);
        int longs = 0;
        int doubles = 0;
        for (int i = 1; i < pool.count; i++) {
            assertEquals("tag " + i, model.tags[i], pool.tags[i]);
            Object constant = model.constants[i];
            switch (model.tags[i]) {
            case ConstantPool.STRING -> assertSame(((String) model.constants[(Integer) constant]).intern(),
                    Memory.objectAt(pool.values[i]));
            case ConstantPool.CLASS -> {
                assertEquals(model.className(i), pool.className(i));
                assertEquals((Integer) constant * 4 + 1, pool.values[i]);
            }
            case ConstantPool.INTEGER -> assertEquals(constant, pool.values[i]);
            case ConstantPool.LONG, ConstantPool.DOUBLE -> {
                long bits = constant instanceof Long l ? l : Double.doubleToLongBits((Double) constant);
                assertEquals((int) (bits >>> 32), pool.values[i]);
                assertEquals((int) bits, pool.values[i + 1]);
                assertEquals(0, pool.tags[i + 1]);
                if (constant instanceof Long) {
                    longs++;
                } else {
                    doubles++;
                }
            }
            case ConstantPool.METHODREF -> {
                int[] ref = (int[]) constant;
                assertEquals(ref[0] << 16 | ref[1], pool.values[i]);
                int[] nat = (int[]) model.constants[ref[1]];
                String descriptor = ((String) model.constants[nat[1]]).replace('/', '.');
                int id = SymbolTable.methodNames().lookup((String) model.constants[nat[0]], false);
                assertEquals(id << 16 | new SignatureCodec().encode(descriptor) & 0xFFFF, pool.values[ref[1]]);
            }
            case ConstantPool.FIELDREF -> {
                int[] ref = (int[]) constant;
                int[] nat = (int[]) model.constants[ref[1]];
                int id = SymbolTable.fieldNames().lookup((String) model.constants[nat[0]], false);
                int typeId = expectedTypeId((String) model.constants[nat[1]]);
                assertEquals(id << 16 | typeId & 0xFFFF, pool.values[ref[1]]);
            }
            default -> {
            }
            }
        }
        assertTrue("a long constant", longs > 0);
        assertTrue("a double constant", doubles > 0);
    }

    @Test
    public void interfacesAndAbstractClasses() {
        int shape = readFixture("Shape");
        assertEquals(ACC_PUBLIC | ObjectLayout.ACC_INTERFACE | ACC_ABSTRACT | ObjectLayout.CLASS_APPLICATION,
                word(shape, ObjectLayout.CLASS_FLAGS));
        assertEquals(0x19 | INLINE, field(shape, "SIDES").flags);
        assertEquals(4, field(shape, "SIDES").constant1);
        assertSame("shape", Memory.objectAt(field(shape, "KIND").constant1));
        for (MethodInfo m : methods(shape)) {
            assertEquals(ACC_PUBLIC | ACC_ABSTRACT, m.flags);
            assertNull(m.bytecode);
        }

        int base = readFixture("Base");
        assertEquals("java.lang.Object", object(base, ObjectLayout.CLASS_SUPERCLASS_NAME));
        assertArrayEquals(new String[] {"fixture.reader.Shape"}, (String[]) object(base, ObjectLayout.CLASS_INTERFACE_NAMES));
        assertEquals(ACC_PUBLIC | ACC_ABSTRACT, method(base, "area").flags);
        assertNull(method(base, "area").bytecode);
        assertEquals(ACC_PUBLIC | ObjectLayout.ACC_NATIVE, method(base, "peek").flags);
        assertNull(method(base, "peek").bytecode);
        assertEquals(ObjectLayout.ACC_PROTECTED | ObjectLayout.METHOD_CONSTRUCTOR, method(base, "<init>").flags);
        assertEquals(ACC_PUBLIC | ObjectLayout.ACC_SYNCHRONIZED, method(base, "locked").flags);
        assertEquals(ACC_PUBLIC | ACC_STATIC, method(base, "twice").flags);
    }

    @Test
    public void handlersExceptionsAndStackMapsOfCompiledCode() {
        int square = readFixture("Square");
        assertEquals("fixture.reader.Base", object(square, ObjectLayout.CLASS_SUPERCLASS_NAME));

        MethodInfo guarded = method(square, "guarded");
        assertEquals(ACC_PUBLIC | ObjectLayout.METHOD_HAS_HANDLERS, guarded.flags);
        assertEquals(1, guarded.handlers.length % 4);
        ConstantPool pool = pool(square);
        List<String> caught = new ArrayList<>();
        for (int i = 0; i + 1 < guarded.handlers.length; i += 4) {
            assertTrue(guarded.handlers[i] < guarded.handlers[i + 1]);
            int type = guarded.handlers[i + 3];
            caught.add(type == 0 ? "any" : pool.className(type));
        }
        assertEquals(List.of("java.lang.ArrayIndexOutOfBoundsException", "java.lang.RuntimeException"),
                caught.subList(0, 2));
        assertTrue(caught.contains("any"));

        assertEquals(ACC_PUBLIC | ObjectLayout.METHOD_HAS_EXCEPTIONS, method(square, "sum").flags);

        // choose: the frames after the first branch have equal locals.
        char[] choose = method(square, "choose").stackMap;
        int n = choose[0];
        Set<Integer> localLists = new HashSet<>();
        for (int i = 0; i < n; i++) {
            localLists.add((int) choose[n + 1 + 2 * i]);
        }
        assertTrue(localLists.size() < n);

        // pick: two frames whose stacks hold the object that the new at 0 makes.
        char[] pick = method(square, "pick").stackMap;
        int stack = pick[pick[0] + 2 + 2];
        assertArrayEquals(new char[] {3, 0x8000, 0x8000, 1}, Arrays.copyOfRange(pick, stack, stack + 4));
    }

    @Test
    public void initialisersOfTheClassesOwn() {
        int counters = readFixture("Counters");
        MethodInfo initializer = method(counters, "<clinit>");
        assertEquals(ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER, initializer.flags);
        assertEquals(0, initializer.virtualSlot);
        assertEquals(ObjectLayout.ACC_PRIVATE | ObjectLayout.METHOD_CONSTRUCTOR, method(counters, "<init>").flags);
        int inner = readFixture("Counters$Inner");
        assertEquals("fixture.reader.Counters$Inner", ClassRegistry.nameOf(inner));
    }

    // --- classes written byte by byte ----------------------------------------------

    @Test
    public void nonFinalStaticsWithConstantValuesGetAnInitialiser() {
        ClassFileBuilder b = new ClassFileBuilder("t/Statics");
        b.field(ACC_STATIC, "a", "I", b.constantValue(b.integer(7)));
        b.field(ACC_STATIC | ACC_FINAL, "k", "I", b.constantValue(b.integer(3)));
        b.field(ACC_STATIC, "s", "Ljava/lang/String;", b.constantValue(b.string("x")));
        b.field(ACC_STATIC, "w", "J", b.constantValue(b.longConstant(-2L)));
        b.field(0, "plain", "I", b.constantValue(b.integer(9)));
        b.method(ACC_PUBLIC, "run", "()V", b.returnCode());
        int cls = read("t.Statics", b.toBytes());

        assertEquals(ACC_STATIC | INITIAL, field(cls, "a").flags);
        assertEquals(7, field(cls, "a").constant1);
        assertEquals(ACC_STATIC | ACC_FINAL | INLINE, field(cls, "k").flags);
        assertEquals(ACC_STATIC | INITIAL, field(cls, "s").flags);
        assertSame("x", Memory.objectAt(field(cls, "s").constant1));
        assertEquals(-1, field(cls, "w").constant1);
        assertEquals(-2, field(cls, "w").constant2);
        // An instance field's ConstantValue is no concern of the reader.
        assertEquals(0, field(cls, "plain").flags);
        assertEquals(0, field(cls, "plain").constant1);

        List<MethodInfo> methods = methods(cls);
        assertEquals(2, methods.size());
        MethodInfo initializer = methods.get(1);
        assertEquals(0x10000008, initializer.flags);
        assertEquals("<clinit>", SymbolTable.methodNames().getString(initializer.nameId));
        assertEquals((short) 0xF00D, initializer.signatureId);
        assertArrayEquals(RETURN, initializer.bytecode);
        assertEquals(-3, initializer.virtualSlot);
        assertEquals(cls, initializer.cls);
        assertEquals(0, word(cls, ObjectLayout.CLASS_STATIC_INITIALIZER));
        assertEquals(5 << 16 | 1, word(cls, ObjectLayout.CLASS_ENTRY_COUNTS));
    }

    @Test
    public void aDeclaredInitialiserTakesTheCountAndLosesItsAccessFlags() {
        ClassFileBuilder b = new ClassFileBuilder("t/Declared");
        b.field(ACC_STATIC, "a", "I", b.constantValue(b.integer(1)));
        b.field(ACC_STATIC, "f", "F", b.constantValue(b.floatConstant(2.5f)));
        b.method(ACC_PUBLIC | ACC_FINAL | ObjectLayout.ACC_STRICT, "<clinit>", "()V", b.returnCode());
        b.method(ACC_STATIC, "<clinit>", "(I)V", b.returnCode());
        int cls = read("t.Declared", b.toBytes());

        List<MethodInfo> methods = methods(cls);
        assertEquals(2, methods.size());
        assertEquals(ObjectLayout.ACC_STRICT | ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER, methods.get(0).flags);
        assertEquals(-2, methods.get(0).virtualSlot);
        // Only "()V" is the initialiser; another <clinit> is an ordinary static method.
        assertEquals(ACC_STATIC, methods.get(1).flags);
        assertEquals(0, methods.get(1).virtualSlot);
        assertEquals(Float.floatToIntBits(2.5f), field(cls, "f").constant1);
        assertEquals(0, word(cls, ObjectLayout.CLASS_STATIC_INITIALIZER));
    }

    @Test
    public void stackMapsTakeTheArrayFormAndShareEqualLists() {
        ClassFileBuilder b = new ClassFileBuilder("t/Frames");
        int thing = b.classRef("t/Thing");
        int[][] locals = {item(1), object(thing)};
        byte[] map = b.stackMap(
                frame(5, locals, new int[0][]),
                frame(9, locals, new int[][] {item(4)}),
                frame(12, new int[0][], new int[][] {uninitialized(4)}),
                frame(14, new int[][] {item(1), object(thing)}, new int[][] {item(4)}),
                frame(15, new int[][] {item(0), item(2), item(3), item(5), item(6)}, new int[0][]));
        b.method(ACC_STATIC, "m", "()V", b.code(2, 6, new byte[20], new int[0], map));
        int cls = read("t.Frames", b.toBytes());

        char[] expected = {
            5, 5, 9, 12, 14, 15,
            16, 0, 16, 19, 0, 21, 16, 19, 23, 0,
            2, 1, (char) (7 + thing),
            1, 4,
            1, 0x8004,
            5, 0, 2, 3, 5, 6,
        };
        assertArrayEquals(expected, method(cls, "m").stackMap);
    }

    @Test
    public void stackMapItemsAtTheirLargestValues() {
        ClassFileBuilder b = new ClassFileBuilder("t/Largest");
        byte[] map = b.stackMap(frame(0, new int[][] {object(0x7FF8)}, new int[][] {uninitialized(0x7FFF)}));
        b.method(ACC_STATIC, "m", "()V", b.code(1, 1, RETURN, new int[0], map));
        char[] stackMap = method(read("t.Largest", b.toBytes()), "m").stackMap;
        assertArrayEquals(new char[] {1, 0, 4, 6, 1, 0x7FFF, 1, 0xFFFF}, stackMap);
    }

    @Test
    public void typeIdsOfFieldDescriptors() {
        Object[][] cases = {
            {"Z", 4}, {"C", 5}, {"F", 6}, {"D", 7}, {"B", 8}, {"S", 9}, {"I", 10}, {"J", 11},
            {"Ljava/lang/Object;", image.number("java.lang.Object")},
            {"Ljava.lang.String;", image.number("java.lang.String")},
            {"[I", image.number("[I")},
            {"[Ljava/lang/String;", image.number("[Ljava.lang.String;")},
        };
        for (Object[] row : cases) {
            assertEquals((String) row[0], row[1], FieldInfo.typeIdOf((String) row[0]));
        }
        int unknown = FieldInfo.typeIdOf("Lt/Unknown;");
        assertTrue(unknown < 0);
        int placeholder = ClassRegistry.getClassById(unknown);
        assertEquals("t.Unknown", ClassRegistry.nameOf(placeholder));
        assertEquals(-3, word(placeholder, ObjectLayout.CLASS_INSTANCE_SIZE));
        assertEquals(0, ClassRegistry.flagsOf(placeholder));
        assertEquals(unknown, FieldInfo.typeIdOf("Lt.Unknown;"));
        int matrix = FieldInfo.typeIdOf("[[I");
        assertEquals("[[I", ClassRegistry.nameOf(ClassRegistry.getClassById(matrix)));
        assertNotEquals(unknown, matrix);
    }

    @Test
    public void constantPoolValuesByTag() {
        ClassFileBuilder b = new ClassFileBuilder("t/Pool");
        int integer = b.integer(-5);
        int real = b.floatConstant(0.5f);
        int wide = b.longConstant(0x1122334455667788L);
        int dbl = b.doubleConstant(-1.0);
        int text = b.string("caf\u00e9 \u20ac\u0000");
        int other = b.classRef("t/Other");
        int arrays = b.classRef("[[Lt/Other;");
        int fieldRef = b.fieldRef("t/Other", "count", "Lt/Other;");
        int methodRef = b.methodRef("t/Other", "sum", "(II)I");
        int unused = b.nameAndType("spare", "Q");
        int cls = read("t.Pool", b.toBytes());
        ConstantPool pool = pool(cls);

        assertEquals(-5, pool.values[integer]);
        assertEquals(Float.floatToIntBits(0.5f), pool.values[real]);
        assertArrayEquals(new int[] {0x11223344, 0x55667788}, Arrays.copyOfRange(pool.values, wide, wide + 2));
        long bits = Double.doubleToLongBits(-1.0);
        assertArrayEquals(new int[] {(int) (bits >>> 32), (int) bits}, Arrays.copyOfRange(pool.values, dbl, dbl + 2));
        assertSame("caf\u00e9 \u20ac\u0000".intern(), Memory.objectAt(pool.values[text]));

        int otherName = pool.values[other] >> 2;
        assertEquals(1, pool.values[other] & 3);
        assertSame("t.Other", Memory.objectAt(pool.values[otherName]));
        assertEquals("t.Other", pool.className(other));
        assertEquals("[[Lt.Other;", pool.className(arrays));

        int otherNumber = ClassRegistry.numberOf(ClassRegistry.findClass("t.Other", true));
        int fieldNat = pool.values[fieldRef] & 0xFFFF;
        assertEquals(other, pool.values[fieldRef] >>> 16);
        assertEquals(SymbolTable.fieldNames().lookup("count", false) << 16 | otherNumber & 0xFFFF, pool.values[fieldNat]);
        int methodNat = pool.values[methodRef] & 0xFFFF;
        assertEquals(SymbolTable.methodNames().lookup("sum", false) << 16 | 0xFAAA, pool.values[methodNat]);
        // A name-and-type nothing refers to keeps its indices, however odd its descriptor.
        ClassFileModel model = new ClassFileModel(b.toBytes());
        int[] indices = (int[]) model.constants[unused];
        assertEquals(indices[0] << 16 | indices[1], pool.values[unused]);
        assertEquals(0, SymbolTable.fieldNames().lookup("spare", false));
    }

    @Test
    public void classAccessBitsOutsideTheJavaFlagsAreDropped() {
        ClassFileBuilder b = new ClassFileBuilder("t/Marked");
        b.access = 0xC000 | ACC_PUBLIC | ObjectLayout.ACC_SUPER;
        int cls = read("t.Marked", b.toBytes());
        assertEquals(ACC_PUBLIC | ObjectLayout.ACC_SUPER | ObjectLayout.CLASS_APPLICATION,
                word(cls, ObjectLayout.CLASS_FLAGS));
    }

    @Test
    public void linkContextNamesTheClassOnlyWhileItIsRead() {
        List<String> seen = new ArrayList<>();
        CodeSink sink = image.sink;
        CodeSink.setCurrent(new CodeSink() {
            @Override
            public int lookupClass(String name) {
                seen.add(LinkContext.className());
                return super.lookupClass(name);
            }

            @Override
            public int allocData(Object owner, int size) {
                return sink.allocData(owner, size);
            }

            @Override
            public int allocCode(Object owner, int size, int minimumSize) {
                return sink.allocCode(owner, size, minimumSize);
            }
        });
        ClassFileBuilder b = new ClassFileBuilder("t/Context");
        b.field(0, "o", "Lt/Elsewhere;");
        read("t.Context", b.toBytes());
        assertEquals(List.of("t.Context"), seen);
        assertNull(LinkContext.className());
    }
}
