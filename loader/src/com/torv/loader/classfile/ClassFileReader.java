package com.torv.loader.classfile;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * Reads one class file into a class record: its flags and names, its
 * constant pool, and the lists of its field and method records with their
 * bytecode, handler tables and stack maps. The structure is checked while it
 * is read; the first fault raises the class-format error. The link context
 * names the class for the whole read.
 *
 * <pre>
 * class file (big-endian)
 *   u4 magic 0xCAFEBABE, u2 minor, u2 major (45..48)
 *   u2 constant_pool_count, entries 1..count-1, each a u1 tag and then
 *      1 Utf8       u2 length, that many bytes of modified UTF-8
 *      3 Integer    u4             4 Float    u4
 *      5 Long       u4 high, u4 low: takes two indices (likewise 6 Double)
 *      7 Class      u2 name        8 String   u2 text
 *      9 Fieldref, 10 Methodref, 11 InterfaceMethodref   u2 class, u2 name-and-type
 *     12 NameAndType   u2 name, u2 descriptor
 *   u2 access_flags, u2 this_class, u2 super_class, u2 n, n * u2 interface
 *   u2 n, n fields:  u2 access_flags, u2 name, u2 descriptor, attributes
 *   u2 n, n methods: the same
 *   attributes
 *
 * attributes: u2 n, n times u2 name, u4 length, length bytes; those read:
 *   ConstantValue (static field)  u2 constant
 *   Code (method)      u2 max_stack, u2 max_locals, u4 code_length, the code,
 *                      u2 n, n * (u2 start_pc, u2 end_pc, u2 handler_pc, u2 catch_type),
 *                      attributes (StackMap)
 *   Exceptions (method)  u2 n, n * u2 class
 *   StackMap (Code)    read by StackMapReader into the char array
 *                      MethodInfo.stackMap
 * </pre>
 *
 * Names and descriptors are checked by NameChecks.
 *
 * While a class is read, its record's staticInitializer word counts the
 * non-final static fields with a ConstantValue downward from 0. The static
 * initialiser takes that count into its virtual-slot word, and a class
 * without one gets an initialiser of a single return to hold it.
 *
 * The class record is pinned, so its address stays valid across the
 * allocations of the read; the address of any other object is stored in the
 * record the moment it is taken.
 */
public final class ClassFileReader {
    private static final int ACC_PUBLIC = ObjectLayout.ACC_PUBLIC;
    private static final int ACC_PRIVATE = ObjectLayout.ACC_PRIVATE;
    private static final int ACC_PROTECTED = ObjectLayout.ACC_PROTECTED;
    private static final int ACC_STATIC = ObjectLayout.ACC_STATIC;
    private static final int ACC_FINAL = ObjectLayout.ACC_FINAL;
    private static final int ACC_SYNCHRONIZED = ObjectLayout.ACC_SYNCHRONIZED;
    private static final int ACC_VOLATILE = ObjectLayout.ACC_VOLATILE;
    private static final int ACC_NATIVE = ObjectLayout.ACC_NATIVE;
    private static final int ACC_INTERFACE = ObjectLayout.ACC_INTERFACE;
    private static final int ACC_ABSTRACT = ObjectLayout.ACC_ABSTRACT;
    private static final int ACC_STRICT = ObjectLayout.ACC_STRICT;
    /** Class-file bits 14 and 15 are not class access flags; the record uses them itself. */
    private static final int CLASS_ACCESS_BITS = 0x3FFF;
    /** What a static initialiser loses of its declared flags. */
    private static final int INITIALIZER_DROPPED_FLAGS = 0x53F;
    /** Interface fields are exactly public static final. */
    private static final int INTERFACE_FIELD_FLAGS = ACC_PUBLIC | ACC_STATIC | ACC_FINAL;
    private static final int USED_BY_FIELD = 1;
    private static final int USED_BY_METHOD = 2;

    /** The Utf8 entries of the pool being read, by constant index; null elsewhere and between reads. */
    private static String[] utf8;

    /** Reads the class file into the record the class was registered with; returns the record. */
    public static int readClass(ClassFileStream in, int cls) {
        String name = ClassRegistry.nameOf(cls);
        LinkContext.set(name);
        try {
            if (in.readU4() != 0xCAFEBABE) {
                throw LinkContext.formatError();
            }
            in.readU2();
            int major = in.readU2();
            if (major < 45 || major > 48) {
                throw LinkContext.formatError();
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER, 0);
            ConstantPool pool = readConstantPool(in, cls);
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTANT_POOL, Memory.addressOf(pool));

            int access = in.readU2();
            boolean isInterface = (access & ACC_INTERFACE) != 0;
            int kind = access & (ACC_ABSTRACT | ACC_FINAL);
            if ((isInterface && kind != ACC_ABSTRACT) || kind == (ACC_ABSTRACT | ACC_FINAL)) {
                throw LinkContext.formatError();
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, access & CLASS_ACCESS_BITS | ObjectLayout.CLASS_APPLICATION);

            if (!className(pool, in.readU2()).equals(name)) {
                throw LinkContext.classNotFound(name);
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, 0);
            // Only the root of the hierarchy has no superclass; the loader never
            // defines a java.* class, so this matters to the image builder alone.
            int superIndex = in.readU2();
            String superName = superIndex == 0 && name.equals("java.lang.Object") ? null : className(pool, superIndex);
            Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS_NAME, Memory.addressOf(superName));
            int interfaceCount = in.readU2();
            String[] interfaces = null;
            if (interfaceCount > 0) {
                interfaces = new String[interfaceCount];
                for (int i = 0; i < interfaceCount; i++) {
                    interfaces[i] = className(pool, in.readU2());
                }
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_INTERFACE_NAMES, Memory.addressOf(interfaces));

            int fieldCount = readFields(in, cls, isInterface);
            int methodCount = readMethods(in, cls, isInterface);
            readAttributes(in, null, null, null);
            if (in.hasRemaining()) {
                throw LinkContext.formatError();
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS, fieldCount << 16 | methodCount);
            if (Memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER) != 0) {
                addStaticInitializer(cls);
            }
            return cls;
        } finally {
            utf8 = null;
            LinkContext.clear();
        }
    }

    private static int readFields(ClassFileStream in, int cls, boolean isInterface) {
        int count = in.readU2();
        FieldInfo first = null;
        FieldInfo last = null;
        for (int i = 0; i < count; i++) {
            int flags = in.readU2();
            String name = utf8At(in.readU2());
            String descriptor = utf8At(in.readU2());
            NameChecks.checkMemberName(name);
            NameChecks.checkFieldDescriptor(descriptor);
            int nameId = SymbolTable.fieldNames().lookup(name, true);
            int typeId = FieldInfo.typeIdOf(descriptor);
            for (FieldInfo f = first; f != null; f = f.next) {
                if (f.nameId == nameId && f.typeId == typeId) {
                    throw LinkContext.formatError();
                }
            }
            if ((isInterface && (flags & 0xFF) != INTERFACE_FIELD_FLAGS)
                    || conflictingAccess(flags)
                    || (flags & (ACC_FINAL | ACC_VOLATILE)) == (ACC_FINAL | ACC_VOLATILE)) {
                throw LinkContext.formatError();
            }
            FieldInfo field = new FieldInfo(cls, flags, nameId, typeId);
            readAttributes(in, field, null, null);
            if (last == null) {
                first = field;
            } else {
                last.next = field;
            }
            last = field;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_FIELD_LIST, Memory.addressOf(first));
        return count;
    }

    private static int readMethods(ClassFileStream in, int cls, boolean isInterface) {
        int count = in.readU2();
        MethodInfo first = null;
        MethodInfo last = null;
        for (int i = 0; i < count; i++) {
            int flags = in.readU2();
            String name = utf8At(in.readU2());
            String descriptor = utf8At(in.readU2());
            boolean initializer = false;
            if (name.equals("<clinit>")) {
                // Taken under its own name whatever its descriptor, which
                // must still be one: the codec reads it.
                NameChecks.checkMethodDescriptor(descriptor);
                initializer = descriptor.equals("()V");
            } else {
                NameChecks.checkMethod(name, descriptor);
            }
            int signatureId = ConstantPool.encoder.encode(descriptor.replace('/', '.'));
            int nameId = SymbolTable.methodNames().lookup(name, true);
            int slot = 0;
            if (initializer) {
                flags = flags & ~INITIALIZER_DROPPED_FLAGS | ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER;
                slot = Memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER);
                Memory.storeWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER, 0);
            } else if (name.equals("<init>")) {
                flags |= ObjectLayout.METHOD_CONSTRUCTOR;
            }
            for (MethodInfo m = first; m != null; m = m.next) {
                if (m.nameId == nameId && m.signatureId == signatureId) {
                    throw LinkContext.formatError();
                }
            }
            checkMethodFlags(flags, isInterface && !initializer);
            MethodInfo method = new MethodInfo(cls, flags, nameId, signatureId);
            method.virtualSlot = slot;
            readAttributes(in, null, method, null);
            if ((flags & (ACC_ABSTRACT | ACC_NATIVE)) == 0 && method.bytecode == null) {
                throw LinkContext.formatError();
            }
            if (last == null) {
                first = method;
            } else {
                last.next = method;
            }
            last = method;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_METHOD_LIST, Memory.addressOf(first));
        return count;
    }

    private static void checkMethodFlags(int flags, boolean interfaceMethod) {
        int abstractClash = ACC_PRIVATE | ACC_STATIC | ACC_FINAL | ACC_SYNCHRONIZED | ACC_NATIVE | ACC_STRICT;
        int constructorClash = ACC_STATIC | ACC_FINAL | ACC_SYNCHRONIZED | ACC_NATIVE | ACC_ABSTRACT;
        if ((interfaceMethod && (flags & (ACC_PUBLIC | ACC_ABSTRACT)) != (ACC_PUBLIC | ACC_ABSTRACT))
                || ((flags & ACC_ABSTRACT) != 0 && (flags & abstractClash) != 0)
                || ((flags & ObjectLayout.METHOD_CONSTRUCTOR) != 0 && (flags & constructorClash) != 0)
                || conflictingAccess(flags)) {
            throw LinkContext.formatError();
        }
    }

    /** More than one of public, private and protected. */
    private static boolean conflictingAccess(int flags) {
        int access = flags & (ACC_PUBLIC | ACC_PRIVATE | ACC_PROTECTED);
        return (access & (access - 1)) != 0;
    }

    /** The static initialiser of a class that declares none but has static fields to set. */
    private static void addStaticInitializer(int cls) {
        MethodInfo method = new MethodInfo(cls, ACC_STATIC | ObjectLayout.METHOD_STATIC_INITIALIZER,
                SymbolTable.methodNames().lookup("<clinit>", true), ConstantPool.encoder.encode("()V"));
        method.virtualSlot = Memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER);
        method.bytecode = new byte[] {(byte) 0xB1};
        Memory.storeWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER, 0);
        MethodInfo last = (MethodInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
        if (last == null) {
            Memory.storeWord(cls + ObjectLayout.CLASS_METHOD_LIST, Memory.addressOf(method));
            return;
        }
        while (last.next != null) {
            last = last.next;
        }
        last.next = method;
    }

    // --- constant pool -------------------------------------------------------

    /**
     * Reads the constant pool. Member references come out with symbol ids,
     * String constants as interned Strings, Class constants with their dotted
     * names; the Utf8 entries stay available to the rest of the read.
     */
    public static ConstantPool readConstantPool(ClassFileStream in, int cls) {
        int count = in.readU2();
        byte[] tags = new byte[count];
        int[] values = new int[count];
        String[] strings = new String[count];
        utf8 = strings;
        for (int i = 1; i < count; i++) {
            int tag = in.readU1();
            tags[i] = (byte) tag;
            switch (tag) {
            case ConstantPool.UTF8:
                strings[i] = readUtf8(in);
                break;
            case ConstantPool.INTEGER:
            case ConstantPool.FLOAT:
                values[i] = in.readU4();
                break;
            case ConstantPool.LONG:
            case ConstantPool.DOUBLE:
                if (i + 1 >= count) {
                    throw LinkContext.formatError();
                }
                values[i] = in.readU4();
                values[++i] = in.readU4();
                break;
            case ConstantPool.CLASS:
                values[i] = in.readU2() * 4 + 1;
                break;
            case ConstantPool.STRING:
                values[i] = in.readU2();
                break;
            case ConstantPool.FIELDREF:
            case ConstantPool.METHODREF:
            case ConstantPool.INTERFACE_METHODREF:
            case ConstantPool.NAME_AND_TYPE:
                int first = in.readU2();
                values[i] = first << 16 | in.readU2();
                break;
            default:
                throw LinkContext.formatError();
            }
        }
        ConstantPool pool = new ConstantPool(cls, count, tags, values);

        // Strings before class names: a String constant sharing its Utf8
        // entry with a class name keeps the '/' separators.
        for (int i = 1; i < count; i++) {
            if (tags[i] == ConstantPool.STRING) {
                values[i] = ConstantPool.stringConstant(utf8At(values[i]));
            }
        }
        for (int i = 1; i < count; i++) {
            if (tags[i] == ConstantPool.CLASS) {
                int nameIndex = values[i] >> 2;
                String name = utf8At(nameIndex).replace('/', '.').intern();
                if (name.startsWith("[")) {
                    NameChecks.checkFieldDescriptor(name);
                } else {
                    NameChecks.checkClassName(name);
                }
                strings[nameIndex] = name;
                values[nameIndex] = ConstantPool.stringConstant(name);
            }
        }

        // A name-and-type serves field references or method references, never both.
        byte[] uses = null;
        for (int i = 1; i < count; i++) {
            int tag = tags[i];
            if (tag == ConstantPool.FIELDREF || tag == ConstantPool.METHODREF
                    || tag == ConstantPool.INTERFACE_METHODREF) {
                int nameAndType = values[i] & 0xFFFF;
                if (pool.tag(values[i] >>> 16) != ConstantPool.CLASS
                        || pool.tag(nameAndType) != ConstantPool.NAME_AND_TYPE) {
                    throw LinkContext.formatError();
                }
                int use = tag == ConstantPool.FIELDREF ? USED_BY_FIELD : USED_BY_METHOD;
                if (uses == null) {
                    uses = new byte[count];
                }
                if (uses[nameAndType] != 0 && uses[nameAndType] != use) {
                    throw LinkContext.formatError();
                }
                uses[nameAndType] = (byte) use;
            }
        }
        for (int i = 1; i < count; i++) {
            if (tags[i] != ConstantPool.NAME_AND_TYPE) {
                continue;
            }
            String name = utf8At(values[i] >>> 16);
            String descriptor = utf8At(values[i] & 0xFFFF);
            int use = uses == null ? 0 : uses[i];
            if (use == USED_BY_FIELD) {
                NameChecks.checkMemberName(name);
                NameChecks.checkFieldDescriptor(descriptor);
                values[i] = SymbolTable.fieldNames().lookup(name, true) << 16
                        | FieldInfo.typeIdOf(descriptor) & 0xFFFF;
            } else if (use == USED_BY_METHOD) {
                NameChecks.checkMethod(name, descriptor);
                values[i] = SymbolTable.methodNames().lookup(name, true) << 16
                        | ConstantPool.encoder.encode(descriptor.replace('/', '.')) & 0xFFFF;
            }
        }
        return pool;
    }

    /**
     * A Utf8 entry's text. Every character is decoded from bytes inside the
     * entry: a lead byte whose continuation bytes lie past its end is a
     * format error, like a 0 byte. Continuation bytes are not checked.
     */
    static String readUtf8(ClassFileStream in) {
        int length = in.readU2();
        if (length > in.remaining()) {
            throw LinkContext.formatError();
        }
        char[] chars = in.scratch;
        if (chars == null || chars.length < length) {
            chars = new char[Math.max(length, 64)];
            in.scratch = chars;
        }
        // Names and descriptors are mostly ASCII: those bytes are taken at once, the rest decoded below.
        int count = in.readAscii(chars, length);
        int left = length - count;
        while (left > 0) {
            int b = in.readU1();
            left--;
            int c;
            if (b == 0) {
                throw LinkContext.formatError();
            } else if (b < 0x80) {
                c = b;
            } else if (b < 0xE0) {
                if (left < 1) {
                    throw LinkContext.formatError();
                }
                c = (b & 0x1F) << 6 | in.readU1() & 0x3F;
                left--;
            } else {
                if (left < 2) {
                    throw LinkContext.formatError();
                }
                c = (b & 0x0F) << 12 | (in.readU1() & 0x3F) << 6;
                c |= in.readU1() & 0x3F;
                left -= 2;
            }
            chars[count++] = (char) c;
        }
        return new String(chars, 0, count);
    }

    /** The text of the Utf8 entry at index; any other index is a format error. */
    private static String utf8At(int index) {
        String text = index > 0 && index < utf8.length ? utf8[index] : null;
        if (text == null) {
            throw LinkContext.formatError();
        }
        return text;
    }

    /** The dotted name of the Class constant at index; any other index is a format error. */
    private static String className(ConstantPool pool, int index) {
        if (pool.tag(index) != ConstantPool.CLASS) {
            throw LinkContext.formatError();
        }
        return pool.className(index);
    }

    private static ConstantPool poolOf(int cls) {
        return (ConstantPool) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
    }

    // --- attributes ----------------------------------------------------------

    /**
     * Reads one attribute table: of a field, of a method (Code and
     * Exceptions belong to method), of a Code attribute (its StackMap
     * belongs to stackMapOwner), or of the class, with all three null.
     * Attributes that are unknown or out of place are skipped, except a
     * StackMap directly on a method.
     */
    public static void readAttributes(ClassFileStream in, FieldInfo field, MethodInfo method, MethodInfo stackMapOwner) {
        int count = in.readU2();
        for (int i = 0; i < count; i++) {
            String name = utf8At(in.readU2());
            int length = in.readU4();
            if (length < 0 || length > in.remaining()) {
                throw LinkContext.formatError();
            }
            int end = in.remaining() - length;
            if (method != null && name.equals("Code")) {
                readCode(in, method);
            } else if (method != null && name.equals("Exceptions")) {
                readExceptions(in, method);
            } else if (method != null && name.equals("StackMap")) {
                throw LinkContext.formatError();
            } else if (stackMapOwner != null && name.equals("StackMap")) {
                if (stackMapOwner.stackMap != null) {
                    throw LinkContext.formatError();
                }
                stackMapOwner.stackMap = StackMapReader.read(in, stackMapOwner);
            } else if (field != null && (field.flags & ACC_STATIC) != 0 && name.equals("ConstantValue")) {
                readConstantValue(in, field);
            } else {
                in.skip(length);
            }
            if (in.remaining() != end) {
                throw LinkContext.formatError();
            }
        }
    }

    private static void readCode(ClassFileStream in, MethodInfo method) {
        if ((method.flags & (ACC_ABSTRACT | ACC_NATIVE)) != 0 || method.bytecode != null) {
            throw LinkContext.formatError();
        }
        method.maxStack = in.readU2();
        method.maxLocals = in.readU2();
        int length = in.readU4();
        if (length < 1 || length > in.remaining()) {
            throw LinkContext.formatError();
        }
        byte[] code = new byte[length];
        in.readFully(code);
        method.bytecode = code;
        int handlerCount = in.readU2();
        if (handlerCount * 8 > in.remaining()) {
            throw LinkContext.formatError();
        }
        if (handlerCount > 0) {
            int[] handlers = new int[4 * handlerCount + 1];
            for (int i = 0; i < 4 * handlerCount; i += 4) {
                int start = in.readU2();
                int end = in.readU2();
                if (start >= end || end > length) {
                    throw LinkContext.formatError();
                }
                handlers[i] = start;
                handlers[i + 1] = end;
                handlers[i + 2] = in.readU2();
                handlers[i + 3] = in.readU2();
            }
            method.handlers = handlers;
            method.flags |= ObjectLayout.METHOD_HAS_HANDLERS;
        }
        readAttributes(in, null, null, method);
    }

    private static void readExceptions(ClassFileStream in, MethodInfo method) {
        int count = in.readU2();
        if (count == 0) {
            return;
        }
        if (count * 2 > in.remaining() || (method.flags & ObjectLayout.METHOD_HAS_EXCEPTIONS) != 0) {
            throw LinkContext.formatError();
        }
        method.flags |= ObjectLayout.METHOD_HAS_EXCEPTIONS;
        ConstantPool pool = poolOf(method.cls);
        for (int i = 0; i < count; i++) {
            className(pool, in.readU2());
        }
    }

    private static void readConstantValue(ClassFileStream in, FieldInfo field) {
        int index = in.readU2();
        ConstantPool pool = poolOf(field.cls);
        int expected;
        switch (field.typeId) {
        case 4:
        case 5:
        case 8:
        case 9:
        case 10:
            expected = ConstantPool.INTEGER;
            break;
        case 6:
            expected = ConstantPool.FLOAT;
            break;
        case 7:
            expected = ConstantPool.DOUBLE;
            break;
        case 11:
            expected = ConstantPool.LONG;
            break;
        default:
            expected = field.typeId == FieldInfo.typeIdOf("Ljava.lang.String;") ? ConstantPool.STRING : 0;
            break;
        }
        if (expected == 0 || pool.tag(index) != expected
                || (field.flags & (ObjectLayout.FIELD_INLINE_CONSTANT | ObjectLayout.FIELD_INITIAL_VALUE)) != 0) {
            throw LinkContext.formatError();
        }
        if ((field.flags & ACC_FINAL) != 0) {
            field.flags |= ObjectLayout.FIELD_INLINE_CONSTANT;
        } else {
            field.flags |= ObjectLayout.FIELD_INITIAL_VALUE;
            int counter = field.cls + ObjectLayout.CLASS_STATIC_INITIALIZER;
            Memory.storeWord(counter, Memory.loadWord(counter) - 1);
        }
        field.constant1 = pool.values[index];
        if (expected == ConstantPool.LONG || expected == ConstantPool.DOUBLE) {
            field.constant2 = pool.values[index + 1];
        }
    }

    private ClassFileReader() {
    }
}
