package com.torv.loader.link;

import com.torv.loader.code.CodeSink;
import com.torv.vm.HostMemory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;
import com.torv.tools.imagebuilder.SimulatedMemory;
import com.torv.tools.imagebuilder.SymbolTableWriter;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A small prebuilt image in simulated memory for host tests of the shared
 * loader code: the class list of the image classes below, written with the
 * object-model offsets, and a code sink that places everything the loader
 * allocates in a data region. {@link #TestImage} installs it in every static
 * the loader reads (memory, class registry, current sink, symbol tables,
 * link context), so each test starts from a fresh VM state.
 *
 * Class numbers are fixed: 16 java.lang.Object, 17 java.lang.String,
 * 18 java.lang.Class, 19 [I, 20 [B, 21 [C, then the rest of
 * {@link #STANDARD_CLASSES} in order, then the extra classes a test names.
 * The symbol tables start without a stored part; {@link #storeSymbols} gives
 * them one, laid out by the image builder's writer.
 */
public final class TestImage {
    /** Image classes: name, superclass (or array element), flags beyond the image states, instance size. */
    private static final Object[][] STANDARD = {
        {"java.lang.Object", null, ObjectLayout.ACC_PUBLIC, 12},
        {"java.lang.String", "java.lang.Object", ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL, 32},
        {"java.lang.Class", "java.lang.Object", ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL,
            ObjectLayout.CLASS_RECORD_SIZE},
        {"[I", "int", 0, 16},
        {"[B", "byte", 0, 16},
        {"[C", "char", 0, 16},
        {"boolean", null, ObjectLayout.CLASS_PRIMITIVE, 1},
        {"byte", null, ObjectLayout.CLASS_PRIMITIVE, 1},
        {"char", null, ObjectLayout.CLASS_PRIMITIVE, 2},
        {"short", null, ObjectLayout.CLASS_PRIMITIVE, 2},
        {"int", null, ObjectLayout.CLASS_PRIMITIVE, 4},
        {"long", null, ObjectLayout.CLASS_PRIMITIVE, 8},
        {"float", null, ObjectLayout.CLASS_PRIMITIVE, 4},
        {"double", null, ObjectLayout.CLASS_PRIMITIVE, 8},
        {"[Z", "boolean", 0, 16},
        {"[S", "short", 0, 16},
        {"[J", "long", 0, 16},
        {"[F", "float", 0, 16},
        {"[D", "double", 0, 16},
        {"[Ljava.lang.Object;", "java.lang.Object", 0, 16},
        {"[Ljava.lang.String;", "java.lang.String", 0, 16},
        {"java.lang.Throwable", "java.lang.Object", ObjectLayout.ACC_PUBLIC, 20},
        {"java.lang.Exception", "java.lang.Throwable", ObjectLayout.ACC_PUBLIC, 20},
        {"java.lang.RuntimeException", "java.lang.Exception", ObjectLayout.ACC_PUBLIC, 20},
        {"java.lang.Error", "java.lang.Throwable", ObjectLayout.ACC_PUBLIC, 20},
        {"java.lang.Runnable", "java.lang.Object",
            ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT, 12},
        {"java.lang.Integer", "java.lang.Object", ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL, 16},
        {"java.lang.StringBuffer", "java.lang.Object", ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL, 24},
        {"java.lang.Thread", "java.lang.Object", ObjectLayout.ACC_PUBLIC, 32},
    };

    public static final String[] STANDARD_CLASSES;

    static {
        STANDARD_CLASSES = new String[STANDARD.length];
        for (int i = 0; i < STANDARD.length; i++) {
            STANDARD_CLASSES[i] = (String) STANDARD[i][0];
        }
    }

    /** Virtual slots of java.lang.Object (and of every class here). */
    public static final int OBJECT_SLOTS = 3;

    public final SimulatedMemory memory = new SimulatedMemory();
    /** Class records, type blocks, the class list and stored symbol tables. */
    public final SimulatedMemory.Region image = memory.map("image", 0x00100000, 0x00100000);
    /** Everything the sink's allocData and statics allocations give out. */
    public final SimulatedMemory.Region data = memory.map("data", 0x00400000, 0x00400000);
    /** Code blocks of the sink. */
    public final SimulatedMemory.Region code = memory.map("code", 0x00800000, 0x00100000);
    public final Sink sink = new Sink();
    /** Address of the Class[] that lists the image classes. */
    public final int classList;
    /** Addresses of the stored symbol tables after {@link #storeSymbols}; 0 before. */
    public int methodTable;
    public int fieldTable;
    public int signatureTable;
    private final Map<String, Integer> records = new LinkedHashMap<>();

    /** The image with the standard classes and the extra ones: public classes that extend java.lang.Object. */
    public TestImage(String... extraClasses) {
        List<Object[]> rows = new ArrayList<>();
        for (Object[] row : STANDARD) {
            rows.add(row);
        }
        for (String name : extraClasses) {
            rows.add(new Object[] {name, "java.lang.Object", ObjectLayout.ACC_PUBLIC, 12});
        }
        for (Object[] row : rows) {
            records.put((String) row[0], memory.allocate(image, ObjectLayout.CLASS_RECORD_SIZE, 8));
        }
        int classType = typeBlock(cls("java.lang.Class"), ObjectLayout.CLASS_RECORD_SIZE);
        classList = memory.allocate(image, ObjectLayout.ARRAY_ELEMENTS + 4 * rows.size(), 8);
        memory.storeWord(classList + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        memory.storeWord(classList + ObjectLayout.ARRAY_LENGTH, rows.size());
        for (int i = 0; i < rows.size(); i++) {
            Object[] row = rows.get(i);
            String name = (String) row[0];
            int cls = cls(name);
            memory.storeReference(classList + ObjectLayout.ARRAY_ELEMENTS + 4 * i, cls);
            writeRecord(cls, name, (String) row[1], (Integer) row[2], (Integer) row[3], 16 + i, classType);
        }
        install();
    }

    private void writeRecord(int cls, String name, String superName, int flags, int size, int number, int classType) {
        boolean array = name.startsWith("[");
        boolean primitive = (flags & ObjectLayout.CLASS_PRIMITIVE) != 0;
        flags |= ObjectLayout.CLASS_IMAGE_STATES | ObjectLayout.CLASS_IMAGE | ObjectLayout.CLASS_API;
        if (array) {
            flags |= ObjectLayout.CLASS_ARRAY | ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL
                    | ObjectLayout.ACC_ABSTRACT;
        }
        if (primitive) {
            flags |= ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_FINAL | ObjectLayout.ACC_ABSTRACT;
        }
        int depth = 0;
        for (String s = superName; s != null && !array; s = superOf(s)) {
            depth++;
        }
        if (array) {
            depth = 1;
        }
        memory.storeWord(cls + ObjectLayout.TYPE_BLOCK, classType);
        memory.storeWord(cls + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags);
        memory.storeWord(cls + ObjectLayout.CLASS_NAME, memory.addressOf(name.intern()));
        if (superName != null) {
            memory.storeReference(cls + ObjectLayout.CLASS_SUPERCLASS, cls(superName));
        }
        memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, size);
        memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, (primitive ? 0 : OBJECT_SLOTS) << 16 | depth);
        if (!primitive) {
            int type = cls == cls("java.lang.Class") ? classType : typeBlock(cls, size);
            memory.storeReference(cls + ObjectLayout.CLASS_TYPE_BLOCK, type);
        }
        memory.storeWord(cls + ObjectLayout.CLASS_INDEX, number);
    }

    private String superOf(String name) {
        for (Object[] row : STANDARD) {
            if (row[0].equals(name)) {
                return (String) row[1];
            }
        }
        return "java.lang.Object";
    }

    /** A type block: 24 bytes below word 0 (empty reference map, ancestors, instance size), then the slots. */
    private int typeBlock(int cls, int size) {
        int block = memory.allocate(image, 24 + 8 + 4 * OBJECT_SLOTS, 8) + 24;
        memory.storeWord(block + ObjectLayout.TB_INSTANCE_SIZE, size);
        memory.storeReference(block + ObjectLayout.TB_CLASS, cls);
        return block;
    }

    /** Installs this image in the loader's statics and starts them afresh. */
    public void install() {
        HostMemory.install(memory);
        ClassRegistry.initClassTable(classList);
        ClassRegistry.clearLoadedClasses();
        CodeSink.setCurrent(sink);
        SymbolTable.initTables(0, 0, 0);
        SignatureCodec.resetClassNumbers();
        LinkContext.clear();
    }

    /** The record of an image class. */
    public int cls(String name) {
        Integer cls = records.get(name);
        if (cls == null) {
            throw new IllegalArgumentException("no image class " + name);
        }
        return cls;
    }

    /** The class number of an image class. */
    public int number(String name) {
        return ClassRegistry.numberOf(cls(name));
    }

    /**
     * Gives the three symbol tables a stored part holding these names and
     * the compacted descriptors, laid out by the image builder's writer, and
     * installs tables over them (their run-time parts start empty).
     */
    public void storeSymbols(String[] methodNames, String[] fieldNames, String[] descriptors) {
        SymbolTableWriter methods = new SymbolTableWriter("method names");
        SymbolTableWriter fields = new SymbolTableWriter("field names");
        SymbolTableWriter signatures = new SymbolTableWriter("signatures");
        SymbolTable.setTables(methods, fields, signatures);
        for (String name : methodNames) {
            methods.lookup(name, true);
        }
        for (String name : fieldNames) {
            fields.lookup(name, true);
        }
        SignatureCodec codec = new SignatureCodec();
        for (String descriptor : descriptors) {
            codec.encode(descriptor);
        }
        fieldTable = fields.layout(memory, image);
        methodTable = methods.layout(memory, image);
        signatureTable = signatures.layout(memory, image);
        SymbolTable.initTables(methodTable, fieldTable, signatureTable);
    }

    /**
     * A name of seven printable bytes ('A'..'_') whose symbol hash is the
     * given value: the hash of bytes 65 + d_i is the base-31 number of the
     * digits d_i plus a constant, so the digits are those of hash minus it.
     */
    public static byte[] nameWithHash(int hash) {
        long offset = 0;
        for (int i = 0; i < 7; i++) {
            offset = offset * 31 + 'A';
        }
        long value = Integer.toUnsignedLong(hash - (int) offset);
        byte[] name = new byte[7];
        for (int i = 6; i >= 0; i--) {
            name[i] = (byte) ('A' + value % 31);
            value /= 31;
        }
        if (SymbolTable.hash(name, 7) != hash) {
            throw new AssertionError("no name with hash " + hash);
        }
        return name;
    }

    /** A NUL-terminated copy of bytes in the data region, as native code would pass it. */
    public int nativeString(byte[] bytes) {
        int address = memory.allocate(data, bytes.length + 1, 4);
        memory.storeBytes(address, bytes);
        memory.storeByte(address + bytes.length, 0);
        return address;
    }

    /** The code sink of the test VM: blocks and statics are bump-allocated in the data and code regions. */
    public final class Sink extends CodeSink {
        @Override
        public int allocCode(Object owner, int size, int minimumSize) {
            return memory.allocate(code, size, 8);
        }

        @Override
        public int allocData(Object owner, int size) {
            return memory.allocate(data, size, 4);
        }

        @Override
        public int allocPrimitiveStatics(int cls, int size) {
            return memory.allocate(data, size, 8);
        }

        @Override
        public int allocReferenceStatics(int cls, int count) {
            return memory.allocate(data, 4 * count, 4);
        }

        @Override
        public void writeReference(int address, int objectAddress) {
            memory.storeReference(address, objectAddress);
        }
    }
}
