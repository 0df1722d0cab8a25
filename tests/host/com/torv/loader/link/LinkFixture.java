package com.torv.loader.link;

import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;
import com.torv.tools.imagebuilder.SimulatedMemory;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Class hierarchies for linker tests, over a {@link TestImage}:
 *
 * <ul>
 * <li>java.lang.Object gets its three virtual methods (hashCode, equals,
 * toString at slots 0-2) and a constructor as a method list, the form every
 * class has while the image builder still links it;</li>
 * <li>loaded classes are made as the class-file reader leaves them (flags
 * with the application bit, instance size 0, member lists), with the
 * superclass and interfaces already looked up as the loader does;</li>
 * <li>image classes carry member rows after their record and are added to
 * the image's class list;</li>
 * <li>a recording code sink notes the absolute flag of every code address,
 * the statics it hands out and the classes registered, and can be made full.</li>
 * </ul>
 */
public final class LinkFixture {
    static final int ERROR_TRAP = 0x00800010;
    static final int NO_CLASS_DEF_TRAP = 0x00800020;
    /** Code size given to every method the fixture compiles. */
    public static final int CODE_SIZE = 0x40;

    public final TestImage image;
    public final SimulatedMemory memory;
    final RecordingSink sink;
    private final List<Integer> imageClasses = new ArrayList<>();
    private int nextCode = 0x00880000;

    public LinkFixture() {
        image = new TestImage();
        memory = image.memory;
        sink = new RecordingSink();
        CodeSink.setCurrent(sink);
        TrapEntries.set(ERROR_TRAP, NO_CLASS_DEF_TRAP);
        int count = ClassRegistry.imageClassCount();
        for (int i = 0; i < count; i++) {
            imageClasses.add(ClassRegistry.imageClass(i));
        }
        int object = cls("java.lang.Object");
        Memory.storeWord(object + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(object) & ~ObjectLayout.CLASS_IMAGE);
        MethodInfo first = objectMethod(ObjectLayout.METHOD_CONSTRUCTOR, "<init>", "()V", ObjectLayout.NOT_VIRTUAL);
        first.next = objectMethod(0, "hashCode", "()I", 0);
        first.next.next = objectMethod(0, "equals", "(Ljava.lang.Object;)Z", 1);
        first.next.next.next = objectMethod(0, "toString", "()Ljava.lang.String;", 2);
        Memory.storeWord(object + ObjectLayout.CLASS_METHOD_LIST, Memory.addressOf(first));
    }

    private MethodInfo objectMethod(int flags, String name, String descriptor, int slot) {
        MethodInfo m = new MethodInfo(cls("java.lang.Object"), ObjectLayout.ACC_PUBLIC | ObjectLayout.MEMBER_API | flags,
                methodId(name), signature(descriptor));
        m.virtualSlot = slot;
        m.code = newCode();
        m.maxLocals = CODE_SIZE;
        return m;
    }

    public int newCode() {
        nextCode += 0x100;
        return nextCode;
    }

    // --- ids and lookups -----------------------------------------------------

    public static int methodId(String name) {
        return SymbolTable.methodNames().lookup(name, true);
    }

    public static int fieldId(String name) {
        return SymbolTable.fieldNames().lookup(name, true);
    }

    public static int signature(String descriptor) {
        return new SignatureCodec().encode(descriptor);
    }

    public static int typeId(String descriptor) {
        return FieldInfo.typeIdOf(descriptor);
    }

    /** Any class by name (image or loaded); fails when there is none. */
    public static int cls(String name) {
        int cls = ClassRegistry.findClass(name, true);
        if (cls == 0) {
            throw new IllegalArgumentException("no class " + name);
        }
        return cls;
    }

    static MethodInfo method(String className, String name, String descriptor) {
        MethodInfo m = MethodInfo.find(cls(className), methodId(name), signature(descriptor));
        if (m == null) {
            throw new IllegalArgumentException("no method " + className + "." + name + descriptor);
        }
        return m;
    }

    public static FieldInfo field(String className, String name, String descriptor) {
        FieldInfo f = FieldInfo.find(cls(className), fieldId(name), typeId(descriptor));
        if (f == null) {
            throw new IllegalArgumentException("no field " + className + "." + name);
        }
        return f;
    }

    public int word(int address) {
        return memory.loadWord(address);
    }

    int half(int address) {
        return (short) memory.loadHalf(address);
    }

    /** A Class[] in the data region. */
    public int classArray(List<Integer> classes) {
        int array = memory.allocate(image.data, ObjectLayout.ARRAY_ELEMENTS + 4 * classes.size(), 4);
        memory.storeWord(array + ObjectLayout.ARRAY_LENGTH, classes.size());
        for (int i = 0; i < classes.size(); i++) {
            memory.storeReference(array + ObjectLayout.ARRAY_ELEMENTS + 4 * i, classes.get(i));
        }
        return array;
    }

    // --- loaded classes ------------------------------------------------------

    public Loaded define(String name, String superName, int flags) {
        return new Loaded(name, superName, flags);
    }

    /** A public class: the common case. */
    public Loaded define(String name, String superName) {
        return new Loaded(name, superName, ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_SUPER);
    }

    /** A public interface. */
    public Loaded defineInterface(String name, String... superinterfaces) {
        Loaded def = new Loaded(name, "java.lang.Object",
                ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT);
        return def.implement(superinterfaces);
    }

    /** A class in the form the class-file reader and the loader leave it, before it is prepared. */
    public final class Loaded {
        private final String name;
        private final String superName;
        private final int flags;
        private final List<String> interfaces = new ArrayList<>();
        private final List<FieldInfo> fields = new ArrayList<>();
        private final List<MethodInfo> methods = new ArrayList<>();
        private final int cls;

        Loaded(String name, String superName, int flags) {
            this.name = name;
            this.superName = superName;
            this.flags = flags;
            cls = ClassRegistry.findClassForLinking(name, false, true);
        }

        public Loaded implement(String... names) {
            interfaces.addAll(List.of(names));
            return this;
        }

        public Loaded field(int fieldFlags, String fieldName, String descriptor) {
            fields.add(new FieldInfo(cls, fieldFlags, fieldId(fieldName), typeId(descriptor)));
            return this;
        }

        public Loaded method(int methodFlags, String methodName, String descriptor) {
            if (methodName.equals("<init>")) {
                methodFlags |= ObjectLayout.METHOD_CONSTRUCTOR;
            }
            methods.add(new MethodInfo(cls, methodFlags, methodId(methodName), signature(descriptor)));
            return this;
        }

        /** A public constructor: makes the class instantiable. */
        public Loaded constructor() {
            return method(ObjectLayout.ACC_PUBLIC, "<init>", "()V");
        }

        /** The static initialiser as the reader makes it, for n fields with an initial value. */
        Loaded staticInitializer(int n) {
            method(ObjectLayout.ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER, "<clinit>", "()V");
            methods.get(methods.size() - 1).virtualSlot = -n;
            return this;
        }

        public int build() {
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_APPLICATION);
            Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, 0);
            Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS, LinkFixture.cls(superName));
            if (!interfaces.isEmpty()) {
                List<Integer> records = new ArrayList<>();
                for (String i : interfaces) {
                    records.add(LinkFixture.cls(i));
                }
                Memory.storeWord(cls + ObjectLayout.CLASS_INTERFACES, classArray(records));
            }
            for (int i = 1; i < fields.size(); i++) {
                fields.get(i - 1).next = fields.get(i);
            }
            for (int i = 1; i < methods.size(); i++) {
                methods.get(i - 1).next = methods.get(i);
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_FIELD_LIST, fields.isEmpty() ? 0 : Memory.addressOf(fields.get(0)));
            Memory.storeWord(cls + ObjectLayout.CLASS_METHOD_LIST,
                    methods.isEmpty() ? 0 : Memory.addressOf(methods.get(0)));
            return cls;
        }

        /** Builds and prepares the class. */
        public int prepare() {
            build();
            Linker.prepare(cls);
            return cls;
        }

        /** Builds, prepares and compiles the class (every method with a body gets code). */
        public int link() {
            prepare();
            compile(cls);
            return cls;
        }
    }

    /** What the compiler leaves: code for every method with a body, and the linked flag. */
    void compile(int cls) {
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            if ((m.flags & ObjectLayout.ACC_ABSTRACT) == 0) {
                m.code = newCode();
                m.maxLocals = CODE_SIZE;
            }
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_LINKED);
    }

    // --- image classes -------------------------------------------------------

    public ImageClass imageClass(String name, String superName, int flags) {
        return new ImageClass(name, superName, flags);
    }

    /** An image class with its member rows after the record. */
    public final class ImageClass {
        private final String name;
        private final String superName;
        private final int flags;
        private final List<int[]> methodRows = new ArrayList<>();
        private final List<int[]> fieldRows = new ArrayList<>();
        private final List<String> interfaces = new ArrayList<>();
        private int slots = TestImage.OBJECT_SLOTS;
        private int instanceSize = ObjectLayout.HEADER_SIZE;

        ImageClass(String name, String superName, int flags) {
            this.name = name;
            this.superName = superName;
            this.flags = flags;
        }

        /** A method row with its own code; the slot 0xFFFF for one not dispatched virtually. */
        public ImageClass method(int methodFlags, String methodName, String descriptor, int slot) {
            int key = methodId(methodName) & 0xFFFF | signature(descriptor) << 16;
            methodRows.add(new int[] {methodFlags, key, newCode(), CODE_SIZE << 16 | slot});
            return this;
        }

        /** A field row; a null name gives a nameless field (name id 0). */
        public ImageClass field(int fieldFlags, String fieldName, String descriptor, int value, int high) {
            int nameId = fieldName == null ? 0 : fieldId(fieldName);
            int key = nameId & 0xFFFF | typeId(descriptor) << 16;
            fieldRows.add(new int[] {fieldFlags, key, value, high});
            return this;
        }

        public ImageClass implement(String... names) {
            interfaces.addAll(List.of(names));
            return this;
        }

        public ImageClass slots(int count) {
            slots = count;
            return this;
        }

        public ImageClass instanceSize(int size) {
            instanceSize = size;
            return this;
        }

        /** Writes the record and its rows and appends the class to the image's class list. */
        public int build() {
            int rows = methodRows.size() + fieldRows.size();
            int cls = memory.allocate(image.image, ObjectLayout.CLASS_ROWS + ObjectLayout.ROW_SIZE * rows, 8);
            int superclass = LinkFixture.cls(superName);
            memory.storeWord(cls + ObjectLayout.TYPE_BLOCK, word(superclass + ObjectLayout.TYPE_BLOCK));
            memory.storeWord(cls + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
            memory.storeWord(cls + ObjectLayout.CLASS_FLAGS,
                    flags | ObjectLayout.CLASS_IMAGE_STATES | ObjectLayout.CLASS_IMAGE);
            memory.storeWord(cls + ObjectLayout.CLASS_NAME, memory.addressOf(name.intern()));
            memory.storeReference(cls + ObjectLayout.CLASS_SUPERCLASS, superclass);
            if (!interfaces.isEmpty()) {
                List<Integer> records = new ArrayList<>();
                for (String i : interfaces) {
                    records.add(LinkFixture.cls(i));
                }
                memory.storeReference(cls + ObjectLayout.CLASS_INTERFACES, classArray(records));
            }
            memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, instanceSize);
            memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, slots << 16 | (ClassHierarchy.depthOf(superclass) + 1));
            memory.storeWord(cls + ObjectLayout.CLASS_INDEX, 16 + imageClasses.size());
            memory.storeWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS, fieldRows.size() << 16 | methodRows.size());
            int row = cls + ObjectLayout.CLASS_ROWS;
            List<int[]> all = new ArrayList<>(methodRows);
            all.addAll(fieldRows);
            for (int[] words : all) {
                for (int k = 0; k < 4; k++) {
                    memory.storeWord(row + 4 * k, words[k]);
                }
                row += ObjectLayout.ROW_SIZE;
            }
            imageClasses.add(cls);
            ClassRegistry.initClassTable(classArray(imageClasses));
            return cls;
        }
    }

    // --- constant pools ------------------------------------------------------

    Pool pool() {
        return new Pool();
    }

    /** A constant pool as the class-file reader leaves it. */
    final class Pool {
        private final List<Integer> tags = new ArrayList<>(List.of(0));
        private final List<Integer> values = new ArrayList<>(List.of(0));
        private final Map<String, Integer> classes = new HashMap<>();

        private int add(int tag, int value) {
            tags.add(tag);
            values.add(value);
            return tags.size() - 1;
        }

        int utf8() {
            return add(ConstantPool.UTF8, 0);
        }

        int classRef(String name) {
            Integer known = classes.get(name);
            if (known != null) {
                return known;
            }
            int nameIndex = add(ConstantPool.UTF8, Memory.addressOf(name.intern()));
            int index = add(ConstantPool.CLASS, nameIndex * 4 + 1);
            classes.put(name, index);
            return index;
        }

        int fieldRef(String className, String name, String descriptor) {
            int cls = classRef(className);
            int nat = add(ConstantPool.NAME_AND_TYPE, fieldId(name) << 16 | typeId(descriptor) & 0xFFFF);
            return add(ConstantPool.FIELDREF, cls << 16 | nat);
        }

        int methodRef(String className, String name, String descriptor) {
            return memberRef(ConstantPool.METHODREF, className, name, descriptor);
        }

        int interfaceMethodRef(String className, String name, String descriptor) {
            return memberRef(ConstantPool.INTERFACE_METHODREF, className, name, descriptor);
        }

        private int memberRef(int tag, String className, String name, String descriptor) {
            int cls = classRef(className);
            int nat = add(ConstantPool.NAME_AND_TYPE, methodId(name) << 16 | signature(descriptor) & 0xFFFF);
            return add(tag, cls << 16 | nat);
        }

        /** The pool of a class (its own name is the link context of the tests). */
        public ConstantPool build(int owner) {
            byte[] tagArray = new byte[tags.size()];
            int[] valueArray = new int[values.size()];
            for (int i = 0; i < tagArray.length; i++) {
                tagArray[i] = (byte) (int) tags.get(i);
                valueArray[i] = values.get(i);
            }
            return new ConstantPool(owner, tagArray.length, tagArray, valueArray);
        }
    }

    // --- the sink ------------------------------------------------------------

    /** Places data in the test image's data region and records what the linker asks of it. */
    final class RecordingSink extends CodeSink {
        /** allocData answers 0 while set. */
        boolean full;
        /** The absolute flag of every code address written, by word address. */
        final Map<Integer, Boolean> absolute = new HashMap<>();
        final List<Integer> registered = new ArrayList<>();
        /** {class, size or count, address} of each statics allocation. */
        final List<int[]> primitiveStatics = new ArrayList<>();
        final List<int[]> referenceStatics = new ArrayList<>();
        /** {address, size} of each data allocation. */
        final List<int[]> data = new ArrayList<>();

        @Override
        public int allocCode(Object owner, int size, int minimumSize) {
            return memory.allocate(image.code, size, 8);
        }

        @Override
        public int allocData(Object owner, int size) {
            if (full) {
                return 0;
            }
            int address = memory.allocate(image.data, size, 4);
            data.add(new int[] {address, size});
            return address;
        }

        @Override
        public int allocPrimitiveStatics(int cls, int size) {
            int address = memory.allocate(image.data, size, 8);
            primitiveStatics.add(new int[] {cls, size, address});
            return address;
        }

        @Override
        public int allocReferenceStatics(int cls, int count) {
            int address = memory.allocate(image.data, 4 * count, 4);
            referenceStatics.add(new int[] {cls, count, address});
            return address;
        }

        @Override
        public void writeReference(int address, int objectAddress) {
            memory.storeReference(address, objectAddress);
        }

        @Override
        public void writeCodeAddress(int address, int target, boolean isAbsolute) {
            memory.storeCodeAddress(address, target);
            absolute.put(address, isAbsolute);
        }

        @Override
        public int registerClass(int cls) {
            registered.add(cls);
            return cls;
        }
    }
}
