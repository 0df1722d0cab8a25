package com.torv.vm.natives;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.heap.Heap;
import com.torv.vm.heap.HeapChunks;
import com.torv.vm.heap.MarkSweepCollector;
import com.torv.vm.heap.NoThrowAllocation;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.objects.Utf8;
import java.io.IOException;

/**
 * The Java side of the services native code calls: raising exceptions,
 * making objects, arrays and Strings. Natives reach these methods through
 * their exported labels (see the native services of core/natives), on the VM
 * thread, inside a native that Java called; an exception raised here
 * continues in that Java code.
 *
 * Native pointers arrive as ints. Text passed by natives is modified UTF-8
 * (see {@link Utf8}). The orNull forms answer null where the others throw.
 */
public final class NativeServices {
    // Native error codes of throwByCode.
    static final int NULL_POINTER = RuntimeLayout.NATIVE_NULL_POINTER;
    static final int ARRAY_INDEX_OUT_OF_BOUNDS = RuntimeLayout.NATIVE_ARRAY_INDEX_OUT_OF_BOUNDS;
    static final int STRING_INDEX_OUT_OF_BOUNDS = RuntimeLayout.NATIVE_STRING_INDEX_OUT_OF_BOUNDS;
    static final int ILLEGAL_ARGUMENT = RuntimeLayout.NATIVE_ILLEGAL_ARGUMENT;
    static final int OUT_OF_MEMORY = RuntimeLayout.NATIVE_OUT_OF_MEMORY;
    static final int IO_EXCEPTION = RuntimeLayout.NATIVE_IO_EXCEPTION;
    static final int INDEX_OUT_OF_BOUNDS = RuntimeLayout.NATIVE_INDEX_OUT_OF_BOUNDS;

    // Type codes of newArray: the newarray codes, and 2 for references.
    static final int T_REFERENCE = RuntimeLayout.ARRAY_TYPE_REFERENCE;
    static final int T_BOOLEAN = RuntimeLayout.ARRAY_TYPE_BOOLEAN;
    static final int T_CHAR = RuntimeLayout.ARRAY_TYPE_CHAR;
    static final int T_LONG = RuntimeLayout.ARRAY_TYPE_LONG;

    /** Array class names by type code 2..11 (0 and 1 and 3 unused). */
    private static final String[] ARRAY_NAMES = {
        null, null, "[Ljava.lang.Object;", null, "[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J",
    };

    /** Class records found by name, kept once found: class records never move. */
    private static int stringClass;
    private static int[] arrayClasses;

    // --- exceptions --------------------------------------------------------------

    /**
     * Throws the exception of a native error code, without a message. A code
     * outside the table raises java.lang.Error.
     */
    public static void throwByCode(int code) throws IOException {
        switch (code) {
            case NULL_POINTER:
                throw new NullPointerException();
            case ARRAY_INDEX_OUT_OF_BOUNDS:
                throw new ArrayIndexOutOfBoundsException();
            case STRING_INDEX_OUT_OF_BOUNDS:
                throw new StringIndexOutOfBoundsException();
            case ILLEGAL_ARGUMENT:
                throw new IllegalArgumentException();
            case OUT_OF_MEMORY:
                throw Heap.outOfMemory != null ? Heap.outOfMemory : new OutOfMemoryError();
            case IO_EXCEPTION:
                throw new IOException();
            case INDEX_OUT_OF_BOUNDS:
                throw new IndexOutOfBoundsException();
            default:
                throw new Error();
        }
    }

    /**
     * Throws a new instance of the class named by a NUL-terminated text ('/'
     * read as '.'), among the loaded classes, with message as its detail
     * message; its constructor is not run. An unknown name raises
     * NoClassDefFoundError with the name as its message, a class that is no
     * Throwable ClassCastException.
     */
    public static void throwByName(int name, String message) throws Throwable {
        if (name == 0) {
            throw new NullPointerException();
        }
        char[] chars = new char[Utf8.count(name, Utf8.TERMINATED)];
        Utf8.decode(name, Utf8.TERMINATED, true, chars);
        String className = stringOver(chars, chars.length, false);
        int cls = ClassRegistry.findLoadedClass(className, true);
        if (cls == 0) {
            throw new NoClassDefFoundError(className);
        }
        if ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_THROWABLE) == 0) {
            throw new ClassCastException();
        }
        Object exception = Heap.allocObject(cls);
        Memory.storeWord(Memory.addressOf(exception) + ObjectLayout.THROWABLE_MESSAGE, Memory.addressOf(message));
        throw (Throwable) exception;
    }

    /** throwByName with the message given as a NUL-terminated text (null for 0). */
    public static void throwNewMessage(int name, int message) throws Throwable {
        throwByName(name, Utf8.newString(message, 0));
    }

    /** Throws a Throwable (NullPointerException for null). */
    public static void throwObject(Throwable throwable) throws Throwable {
        throw throwable;
    }

    // --- objects and arrays -----------------------------------------------------------

    /** A new instance of a class record, constructor not run. */
    public static Object newObject(int cls) {
        if (cls == 0) {
            throw new NullPointerException();
        }
        return Heap.allocObject(cls);
    }

    /** A new array of a type code; null for a negative length, an unknown code or no memory. */
    public static Object newArray(int type, int length) {
        if (type < T_REFERENCE || type > T_LONG || (type > T_REFERENCE && type < T_BOOLEAN)) {
            return null;
        }
        int cls = arrayClass(type);
        return cls == 0 ? null : NoThrowAllocation.allocArrayNoThrow(length, cls);
    }

    private static int arrayClass(int type) {
        if (arrayClasses == null) {
            arrayClasses = new int[ARRAY_NAMES.length];
        }
        if (arrayClasses[type] == 0) {
            arrayClasses[type] = ClassRegistry.findClass(ARRAY_NAMES[type], true);
        }
        return arrayClasses[type];
    }

    // --- fields -------------------------------------------------------------------------

    /**
     * The field ID of a field named by NUL-terminated texts: the byte offset
     * of an instance field, searched in the class and then its superclasses,
     * or with ACC_STATIC in flags the address of a static field's slot in the
     * class itself (for an image class's inline constant, the constant's
     * address in its row). 0 when the name is no known field name, the type
     * names no loaded class, or there is no such field.
     */
    public static int findField(int cls, int name, int signature, int flags) {
        if (cls == 0 || name == 0 || signature == 0) {
            return 0;
        }
        int nameId = fieldNameId(name);
        int typeId = nameId == 0 ? 0 : fieldTypeId(signature);
        if (typeId == 0) {
            return 0;
        }
        boolean isStatic = (flags & ObjectLayout.ACC_STATIC) != 0;
        for (int c = cls; c != 0; c = MemberLookup.superclassOf(c)) {
            int slot = declaredFieldSlot(c, nameId, typeId, isStatic);
            if (slot != -1) {
                return slot;
            }
            if (isStatic) {
                break;
            }
        }
        return 0;
    }

    private static int fieldNameId(int name) {
        int length = 0;
        while (Memory.loadUnsignedByte(name + length) != 0) {
            length++;
        }
        byte[] bytes = new byte[length];
        for (int i = 0; i < length; i++) {
            bytes[i] = (byte) Memory.loadUnsignedByte(name + i);
        }
        return SymbolTable.fieldNames().lookup(bytes, length, false);
    }

    /** A primitive type code, or the class number of a loaded class; 0 for anything else. */
    private static int fieldTypeId(int signature) {
        char[] chars = new char[Utf8.count(signature, Utf8.TERMINATED)];
        Utf8.decode(signature, Utf8.TERMINATED, true, chars);
        if (chars.length == 1) {
            return FieldInfo.primitiveCode(chars[0]);
        }
        String descriptor = new String(chars);
        String className;
        if (chars.length > 2 && chars[0] == 'L' && chars[chars.length - 1] == ';') {
            className = descriptor.substring(1, chars.length - 1);
        } else if (chars.length > 1 && chars[0] == '[') {
            className = descriptor;
        } else {
            return 0;
        }
        int cls = ClassRegistry.findLoadedClass(className, true);
        return cls == 0 ? 0 : ClassRegistry.numberOf(cls);
    }

    /** The slot of a field the class itself declares; -1 when it has none. */
    private static int declaredFieldSlot(int cls, int nameId, int typeId, boolean isStatic) {
        if (MemberLookup.isImageClass(cls)) {
            return MemberLookup.nativeFieldSlot(cls, nameId, typeId, isStatic);
        }
        FieldInfo field = MemberLookup.declaredField(cls, nameId, typeId);
        if (field == null || ((field.flags & ObjectLayout.ACC_STATIC) != 0) != isStatic
                || (field.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0) {
            return -1;
        }
        return field.offset;
    }

    // --- Strings ----------------------------------------------------------------------

    /**
     * A copy of length UTF-16 chars at an address: NullPointerException for 0,
     * NegativeArraySizeException for a negative length.
     */
    public static String newStringFromChars(int chars, int length, boolean orNull) {
        if (chars == 0) {
            if (orNull) {
                return null;
            }
            throw new NullPointerException();
        }
        char[] copy = newChars(length, orNull);
        if (copy == null) {
            return null;
        }
        for (int i = 0; i < length; i++) {
            // Byte loads: a native's buffer need not be aligned.
            int at = chars + 2 * i;
            copy[i] = (char) (Memory.loadUnsignedByte(at) | Memory.loadUnsignedByte(at + 1) << 8);
        }
        return stringOver(copy, length, orNull);
    }

    /** A String of a NUL-terminated text; null for 0. */
    public static String newStringUTF(int utf, boolean orNull) {
        return decodeString(utf, Utf8.TERMINATED, orNull);
    }

    /**
     * A String of length bytes of text, NUL bytes included; a sequence cut off
     * by the end is dropped. Null for 0; NegativeArraySizeException for a
     * negative length.
     */
    public static String newStringUTFLength(int bytes, int length, boolean orNull) {
        if (length < 0) {
            if (orNull) {
                return null;
            }
            throw new NegativeArraySizeException();
        }
        return decodeString(bytes, length, orNull);
    }

    /** A String of length NUL chars. */
    public static String newEmptyString(int length, boolean orNull) {
        return stringOver(newChars(length, orNull), length, orNull);
    }

    /**
     * Torv_CollectGarbage: 0 collects, 1 collects and compacts, 2 collects,
     * compacts and gives empty chunks back. A collection asked for while
     * finalizers run (a finalizer's native), or an unknown mode, does nothing.
     */
    public static void collectGarbage(int mode) {
        if (MarkSweepCollector.finalizersRunning()) {
            return;
        }
        if (mode == RuntimeLayout.GC_COLLECT) {
            Heap.collect();
        } else if (mode == RuntimeLayout.GC_COMPACT) {
            Heap.collectIfFreeBelow(100);
        } else if (mode == RuntimeLayout.GC_RELEASE_CHUNKS) {
            HeapChunks.releaseEmptyChunks();
        }
    }

    private static String decodeString(int utf, int limit, boolean orNull) {
        if (utf == 0) {
            return null;
        }
        char[] chars = newChars(Utf8.count(utf, limit), orNull);
        if (chars == null) {
            return null;
        }
        Utf8.decode(utf, limit, false, chars);
        return stringOver(chars, chars.length, orNull);
    }

    /** A new char[]; for orNull, null where the allocation would throw. */
    private static char[] newChars(int length, boolean orNull) {
        if (!orNull) {
            return new char[length];
        }
        return (char[]) NoThrowAllocation.allocArrayNoThrow(length, arrayClass(T_CHAR));
    }

    /**
     * A new String over the first count chars of an array it takes over; null
     * for a null array, and for orNull when memory is exhausted.
     */
    public static String stringOver(char[] chars, int count, boolean orNull) {
        if (chars == null) {
            return null;
        }
        if (stringClass == 0) {
            stringClass = ClassRegistry.findClass("java.lang.String", true);
        }
        Object string = orNull ? NoThrowAllocation.allocNoThrow(stringClass) : Heap.allocObject(stringClass);
        if (string == null) {
            return null;
        }
        int address = Memory.addressOf(string);
        Memory.storeWord(address + ObjectLayout.STRING_VALUE, Memory.addressOf(chars));
        Memory.storeWord(address + ObjectLayout.STRING_OFFSET, ObjectLayout.ARRAY_ELEMENTS);
        Memory.storeWord(address + ObjectLayout.STRING_COUNT, count);
        return (String) string;
    }

    private NativeServices() {
    }
}
