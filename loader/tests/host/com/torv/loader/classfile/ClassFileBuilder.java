package com.torv.loader.classfile;

import com.torv.vm.layout.ObjectLayout;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Writes small class files byte by byte for reader tests, including ones no
 * compiler would produce. Names are written as given ('/' separators);
 * constants are shared by value like a compiler shares them.
 */
public final class ClassFileBuilder {
    int magic = 0xCAFEBABE;
    int major = 46;
    int access = ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_SUPER;
    /** Constant indices of this_class and super_class; set from the names unless a test overrides them. */
    int thisClass;
    int superClass;

    private final Bytes pool = new Bytes();
    private int count = 1;
    private final Map<String, Integer> shared = new HashMap<>();
    private final List<Integer> interfaces = new ArrayList<>();
    private final List<byte[]> fields = new ArrayList<>();
    private final List<byte[]> methods = new ArrayList<>();
    private final List<byte[]> attributes = new ArrayList<>();

    public ClassFileBuilder(String name) {
        this(name, "java/lang/Object");
    }

    public ClassFileBuilder(String name, String superName) {
        thisClass = classRef(name);
        superClass = superName == null ? 0 : classRef(superName);
    }

    // --- constants ------------------------------------------------------------

    /** A raw entry: the tag and its bytes; slots is 2 for a long or double. */
    int raw(int slots, int... bytes) {
        int index = count;
        for (int b : bytes) {
            pool.u1(b);
        }
        count += slots;
        return index;
    }

    /** A Utf8 entry with the given bytes as its contents. */
    int utf8Bytes(int... contents) {
        return utf8Declaring(contents.length, contents);
    }

    /** A Utf8 entry followed by bytes, of which it declares the first length its own. */
    int utf8Declaring(int length, int... contents) {
        pool.u1(ConstantPool.UTF8);
        pool.u2(length);
        for (int b : contents) {
            pool.u1(b);
        }
        return count++;
    }

    int utf8(String text) {
        return shared("utf8 " + text, () -> {
            Bytes entry = new Bytes();
            entry.u1(ConstantPool.UTF8);
            entry.utf(text);
            pool.bytes(entry.toArray());
            return count++;
        });
    }

    public int classRef(String name) {
        int nameIndex = utf8(name);
        return shared("class " + name, () -> entry(ConstantPool.CLASS, nameIndex));
    }

    public int string(String text) {
        int textIndex = utf8(text);
        return shared("string " + text, () -> entry(ConstantPool.STRING, textIndex));
    }

    public int integer(int value) {
        return shared("int " + value, () -> raw(1, ConstantPool.INTEGER,
                value >>> 24, value >>> 16 & 0xFF, value >>> 8 & 0xFF, value & 0xFF));
    }

    int floatConstant(float value) {
        int bits = Float.floatToIntBits(value);
        return shared("float " + bits, () -> raw(1, ConstantPool.FLOAT,
                bits >>> 24, bits >>> 16 & 0xFF, bits >>> 8 & 0xFF, bits & 0xFF));
    }

    int longConstant(long value) {
        return shared("long " + value, () -> wide(ConstantPool.LONG, value));
    }

    int doubleConstant(double value) {
        long bits = Double.doubleToLongBits(value);
        return shared("double " + bits, () -> wide(ConstantPool.DOUBLE, bits));
    }

    public int nameAndType(String name, String descriptor) {
        int nameIndex = utf8(name);
        int descriptorIndex = utf8(descriptor);
        return shared("nat " + name + " " + descriptor,
                () -> entry(ConstantPool.NAME_AND_TYPE, nameIndex, descriptorIndex));
    }

    public int fieldRef(String cls, String name, String descriptor) {
        return reference(ConstantPool.FIELDREF, classRef(cls), nameAndType(name, descriptor));
    }

    public int methodRef(String cls, String name, String descriptor) {
        return reference(ConstantPool.METHODREF, classRef(cls), nameAndType(name, descriptor));
    }

    /** A reference of any kind to given constant indices. */
    public int reference(int tag, int classIndex, int nameAndType) {
        return shared("ref " + tag + " " + classIndex + " " + nameAndType,
                () -> entry(tag, classIndex, nameAndType));
    }

    private int entry(int tag, int... u2s) {
        pool.u1(tag);
        for (int v : u2s) {
            pool.u2(v);
        }
        return count++;
    }

    private int wide(int tag, long value) {
        pool.u1(tag);
        pool.u4((int) (value >>> 32));
        pool.u4((int) value);
        int index = count;
        count += 2;
        return index;
    }

    private int shared(String key, java.util.function.IntSupplier make) {
        Integer known = shared.get(key);
        if (known == null) {
            known = make.getAsInt();
            shared.put(key, known);
        }
        return known;
    }

    // --- members and attributes ------------------------------------------------

    public ClassFileBuilder implement(String name) {
        return implement(classRef(name));
    }

    /** An interface by constant index, which need not be a Class constant. */
    public ClassFileBuilder implement(int index) {
        interfaces.add(index);
        return this;
    }

    public ClassFileBuilder field(int flags, String name, String descriptor, byte[]... attrs) {
        fields.add(member(flags, utf8(name), utf8(descriptor), attrs));
        return this;
    }

    public ClassFileBuilder method(int flags, String name, String descriptor, byte[]... attrs) {
        methods.add(member(flags, utf8(name), utf8(descriptor), attrs));
        return this;
    }

    ClassFileBuilder classAttribute(byte[] attribute) {
        attributes.add(attribute);
        return this;
    }

    private static byte[] member(int flags, int name, int descriptor, byte[][] attrs) {
        Bytes b = new Bytes();
        b.u2(flags);
        b.u2(name);
        b.u2(descriptor);
        b.u2(attrs.length);
        for (byte[] a : attrs) {
            b.bytes(a);
        }
        return b.toArray();
    }

    /** An attribute whose length is the body's. */
    byte[] attribute(String name, byte[] body) {
        return attribute(name, body.length, body);
    }

    /** An attribute with a declared length that may differ from the body's. */
    byte[] attribute(String name, int length, byte[] body) {
        Bytes b = new Bytes();
        b.u2(utf8(name));
        b.u4(length);
        b.bytes(body);
        return b.toArray();
    }

    byte[] constantValue(int index) {
        return attribute("ConstantValue", u2s(index));
    }

    byte[] exceptions(int... classIndices) {
        Bytes b = new Bytes();
        b.u2(classIndices.length);
        for (int i : classIndices) {
            b.u2(i);
        }
        return attribute("Exceptions", b.toArray());
    }

    /** A Code attribute; handlers holds four values per entry (start, end, handler, catch type). */
    public byte[] code(int maxStack, int maxLocals, byte[] code, int[] handlers, byte[]... attrs) {
        Bytes b = new Bytes();
        b.u2(maxStack);
        b.u2(maxLocals);
        b.u4(code.length);
        b.bytes(code);
        b.u2(handlers.length / 4);
        for (int v : handlers) {
            b.u2(v);
        }
        b.u2(attrs.length);
        for (byte[] a : attrs) {
            b.bytes(a);
        }
        return attribute("Code", b.toArray());
    }

    /** A Code attribute of one return instruction. */
    byte[] returnCode(byte[]... attrs) {
        return code(0, 1, new byte[] {(byte) 0xB1}, new int[0], attrs);
    }

    /** A StackMap of frames made by {@link #frame}. */
    public byte[] stackMap(byte[]... frames) {
        Bytes b = new Bytes();
        b.u2(frames.length);
        for (byte[] f : frames) {
            b.bytes(f);
        }
        return attribute("StackMap", b.toArray());
    }

    /** One frame: its offset and its two lists of items made by {@link #item}, {@link #object} and {@link #uninitialized}. */
    public static byte[] frame(int offset, int[][] locals, int[][] stack) {
        Bytes b = new Bytes();
        b.u2(offset);
        for (int[][] list : new int[][][] {locals, stack}) {
            b.u2(list.length);
            for (int[] item : list) {
                b.u1(item[0]);
                if (item.length > 1) {
                    b.u2(item[1]);
                }
            }
        }
        return b.toArray();
    }

    public static int[] item(int tag) {
        return new int[] {tag};
    }

    public static int[] object(int classIndex) {
        return new int[] {7, classIndex};
    }

    public static int[] uninitialized(int offset) {
        return new int[] {8, offset};
    }

    static byte[] u2s(int... values) {
        Bytes b = new Bytes();
        for (int v : values) {
            b.u2(v);
        }
        return b.toArray();
    }

    public byte[] toBytes() {
        Bytes b = new Bytes();
        b.u4(magic);
        b.u2(0);
        b.u2(major);
        b.u2(count);
        b.bytes(pool.toArray());
        b.u2(access);
        b.u2(thisClass);
        b.u2(superClass);
        b.u2(interfaces.size());
        for (int i : interfaces) {
            b.u2(i);
        }
        for (List<byte[]> list : List.of(fields, methods, attributes)) {
            b.u2(list.size());
            for (byte[] m : list) {
                b.bytes(m);
            }
        }
        return b.toArray();
    }

    /** Big-endian output. */
    static final class Bytes {
        private final ByteArrayOutputStream buffer = new ByteArrayOutputStream();
        private final DataOutputStream out = new DataOutputStream(buffer);

        void u1(int v) {
            run(() -> out.writeByte(v));
        }

        void u2(int v) {
            run(() -> out.writeShort(v));
        }

        void u4(int v) {
            run(() -> out.writeInt(v));
        }

        void bytes(byte[] b) {
            run(() -> out.write(b));
        }

        /** Length and modified UTF-8, as class files hold them. */
        void utf(String s) {
            run(() -> out.writeUTF(s));
        }

        byte[] toArray() {
            return buffer.toByteArray();
        }

        private interface Write {
            void run() throws IOException;
        }

        private static void run(Write write) {
            try {
                write.run();
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
    }
}
