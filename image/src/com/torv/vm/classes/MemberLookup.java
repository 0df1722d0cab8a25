package com.torv.vm.classes;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * Member lookups over both kinds of class record.
 *
 * An image class (class flag CLASS_IMAGE) keeps its members as rows right
 * after its record, methods first; the entry-count word gives the numbers:
 *
 * <pre>
 * record + 56       field rows << 16 | method rows
 * record + 60       method rows, 16 bytes each, then the field rows
 *
 * method row   +0 flags   +4 name id | signature id << 16   +8 code address
 *              +12 code size << 16 | virtual slot (0xFFFF: not virtual)
 * field row    +0 flags   +4 name id | type id << 16
 *              +8 instance offset, static slot address, or the inline
 *                 constant (the low word of a long or double)
 *              +12 the high word of a long or double inline constant
 * </pre>
 *
 * A lookup in an image class makes a fresh FieldInfo or MethodInfo from the
 * matching row; changing it changes nothing in the image. Every other class
 * (a loaded class, and every class while the image builder still reads and
 * links it) chains its records from the record's fieldList and methodList
 * words.
 *
 * Ids are compared by their low 16 bits: keys and constant-pool entries
 * carry them as 16-bit halves, sign-extended or not.
 */
public final class MemberLookup {
    private MemberLookup() {
    }

    // --- the two kinds of class ---------------------------------------------

    public static boolean isImageClass(int cls) {
        // ClassRegistry.flagsOf in line: the compiler asks this for every call and member it looks up.
        return (Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_IMAGE) != 0;
    }

    public static boolean sameId(int a, int b) {
        return ((a ^ b) & 0xFFFF) == 0;
    }

    public static int superclassOf(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
    }

    public static int methodRows(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS) & 0xFFFF;
    }

    public static int fieldRows(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS) >>> 16;
    }

    /** Address of method row i of an image class. */
    public static int methodRow(int cls, int i) {
        return cls + ObjectLayout.CLASS_ROWS + ObjectLayout.ROW_SIZE * i;
    }

    /** Address of field row i of an image class. */
    public static int fieldRow(int cls, int i) {
        return cls + ObjectLayout.CLASS_ROWS + ObjectLayout.ROW_SIZE * (methodRows(cls) + i);
    }

    /** The first field record of a class that is not an image class. */
    public static FieldInfo fieldList(int cls) {
        return (FieldInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_FIELD_LIST));
    }

    /** The first method record of a class that is not an image class. */
    public static MethodInfo methodList(int cls) {
        return (MethodInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
    }

    static FieldInfo fieldFromRow(int cls, int row) {
        int key = Memory.loadWord(row + ObjectLayout.ROW_KEY);
        FieldInfo field = new FieldInfo(cls, Memory.loadWord(row), key & 0xFFFF, key >> 16);
        int value = Memory.loadWord(row + ObjectLayout.ROW_VALUE);
        field.offset = value;
        if ((field.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0) {
            if (isWide(field.typeId)) {
                field.constant1 = Memory.loadWord(row + ObjectLayout.ROW_EXTRA);
                field.constant2 = value;
            } else {
                field.constant1 = value;
            }
        }
        return field;
    }

    static MethodInfo methodFromRow(int cls, int row) {
        int key = Memory.loadWord(row + ObjectLayout.ROW_KEY);
        MethodInfo method = new MethodInfo(cls, Memory.loadWord(row), key & 0xFFFF, key >> 16);
        method.code = Memory.loadWord(row + ObjectLayout.ROW_VALUE);
        int sizeAndSlot = Memory.loadWord(row + ObjectLayout.ROW_EXTRA);
        method.virtualSlot = sizeAndSlot & 0xFFFF;
        method.maxLocals = sizeAndSlot >>> 16;
        return method;
    }

    /** The application-visibility rule of members: an application class's, or one with the API flag. */
    static boolean isApplicationVisible(int cls, int flags) {
        return (flags & ObjectLayout.MEMBER_API) != 0
                || (Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_APPLICATION) != 0;
    }

    /** A primitive type code 4..11; class numbers are 16 and up, or negative. */
    public static boolean isPrimitiveType(int typeId) {
        return typeId >= 4 && typeId <= 11;
    }

    /** long (11) and double (7). */
    static boolean isWide(int typeId) {
        return typeId == 11 || typeId == 7;
    }

    // --- members declared by one class ---------------------------------------

    /** The field this class declares with these ids, or null; a loaded class answers null for a 0 id. */
    public static FieldInfo declaredField(int cls, int nameId, int typeId) {
        // sameId in line, as in declaredMethod, and the class's flags, counts and list too.
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_IMAGE) != 0) {
            int wanted = (typeId & 0xFFFF) << 16 | nameId & 0xFFFF;
            int counts = Memory.loadWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS);
            int count = counts >>> 16;
            // The field rows follow the method rows.
            int row = cls + ObjectLayout.CLASS_ROWS + ObjectLayout.ROW_SIZE * (counts & 0xFFFF);
            for (int i = 0; i < count; i++) {
                if (Memory.loadWord(row + ObjectLayout.ROW_KEY) == wanted) {
                    return fieldFromRow(cls, row);
                }
                row += ObjectLayout.ROW_SIZE;
            }
            return null;
        }
        if ((nameId & 0xFFFF) == 0 || (typeId & 0xFFFF) == 0) {
            return null;
        }
        FieldInfo f = (FieldInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_FIELD_LIST));
        for (; f != null; f = f.next) {
            if (((f.nameId ^ nameId) & 0xFFFF) == 0 && ((f.typeId ^ typeId) & 0xFFFF) == 0) {
                return f;
            }
        }
        return null;
    }

    /** The method this class declares with these ids, or null. */
    public static MethodInfo declaredMethod(int cls, int nameId, int signatureId) {
        // sameId in line: this search runs for every member a class resolves, links or verifies; so
        // are the class's flags, its count of rows and its list (a call each, ending a block each).
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_IMAGE) != 0) {
            // A row's key holds the name's id in its low half and the signature's in its high half.
            int wanted = (signatureId & 0xFFFF) << 16 | nameId & 0xFFFF;
            int count = Memory.loadWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS) & 0xFFFF;
            int row = cls + ObjectLayout.CLASS_ROWS;
            for (int i = 0; i < count; i++) {
                if (Memory.loadWord(row + ObjectLayout.ROW_KEY) == wanted) {
                    return methodFromRow(cls, row);
                }
                row += ObjectLayout.ROW_SIZE;
            }
            return null;
        }
        MethodInfo m = (MethodInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
        for (; m != null; m = m.next) {
            if (((m.nameId ^ nameId) & 0xFFFF) == 0 && ((m.signatureId ^ signatureId) & 0xFFFF) == 0) {
                return m;
            }
        }
        return null;
    }

    /** The method this class declares with a virtual slot (or interface position), or null. */
    public static MethodInfo declaredBySlot(int cls, int slot) {
        // The class's flags, count of rows and list in line, as in declaredMethod.
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_IMAGE) != 0) {
            int count = Memory.loadWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS) & 0xFFFF;
            int row = cls + ObjectLayout.CLASS_ROWS;
            for (int i = 0; i < count; i++) {
                if ((Memory.loadWord(row + ObjectLayout.ROW_EXTRA) & 0xFFFF) == slot) {
                    return methodFromRow(cls, row);
                }
                row += ObjectLayout.ROW_SIZE;
            }
            return null;
        }
        MethodInfo m = (MethodInfo) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
        for (; m != null; m = m.next) {
            if (m.virtualSlot == slot) {
                return m;
            }
        }
        return null;
    }

    /** The method with a virtual slot, from the class up through its superclasses, or null. */
    public static MethodInfo findBySlot(int cls, int slot) {
        for (int c = cls; c != 0; c = superclassOf(c)) {
            MethodInfo m = declaredBySlot(c, slot);
            if (m != null) {
                return m;
            }
        }
        return null;
    }

    // --- resolution searches -------------------------------------------------

    /**
     * A field as a reference names it: the class's own fields, then its
     * interfaces depth first, then the same for each superclass.
     */
    public static FieldInfo findField(int cls, int nameId, int typeId) {
        for (int c = cls; c != 0; c = superclassOf(c)) {
            FieldInfo f = fieldInClassOrInterfaces(c, nameId, typeId);
            if (f != null) {
                return f;
            }
        }
        return null;
    }

    /** The class's own fields, then each interface's, each followed by its superinterfaces. */
    private static FieldInfo fieldInClassOrInterfaces(int cls, int nameId, int typeId) {
        FieldInfo f = declaredField(cls, nameId, typeId);
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        int count = interfaces == 0 ? 0 : Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
        for (int i = 0; f == null && i < count; i++) {
            f = fieldInClassOrInterfaces(interfaceAt(interfaces, i), nameId, typeId);
        }
        return f;
    }

    /**
     * A method as a reference names it: the class and its superclasses by
     * their own methods first; only then, from the class upward again, each
     * class's interfaces depth first.
     */
    public static MethodInfo findMethod(int cls, int nameId, int signatureId) {
        for (int c = cls; c != 0; c = superclassOf(c)) {
            MethodInfo m = declaredMethod(c, nameId, signatureId);
            if (m != null) {
                return m;
            }
        }
        for (int c = cls; c != 0; c = superclassOf(c)) {
            MethodInfo m = methodInInterfaces(c, nameId, signatureId);
            if (m != null) {
                return m;
            }
        }
        return null;
    }

    private static MethodInfo methodInInterfaces(int cls, int nameId, int signatureId) {
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        int count = interfaces == 0 ? 0 : Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
        for (int i = 0; i < count; i++) {
            int iface = interfaceAt(interfaces, i);
            MethodInfo m = declaredMethod(iface, nameId, signatureId);
            if (m == null) {
                m = methodInInterfaces(iface, nameId, signatureId);
            }
            if (m != null) {
                return m;
            }
        }
        return null;
    }

    /** Element i of a Class[] of interfaces. */
    public static int interfaceAt(int interfaces, int i) {
        return Memory.loadWord(interfaces + ObjectLayout.ARRAY_ELEMENTS + 4 * i);
    }

    /**
     * The offset of the instance field an image class itself declares under
     * this name, from its rows; -1 when it declares none. The runtime's own
     * readers of Java fields take their offsets from here, so they agree with
     * the linker whatever order the image's classes were linked in.
     */
    public static int declaredInstanceFieldOffset(int cls, String name) {
        if (cls == 0 || !isImageClass(cls)) {
            return -1;
        }
        int nameId = SymbolTable.fieldNames().lookup(name, false);
        if (nameId == 0) {
            return -1;
        }
        int count = fieldRows(cls);
        for (int i = 0; i < count; i++) {
            int row = fieldRow(cls, i);
            if ((Memory.loadWord(row) & ObjectLayout.ACC_STATIC) == 0 && sameId(Memory.loadWord(row + ObjectLayout.ROW_KEY), nameId)) {
                return Memory.loadWord(row + ObjectLayout.ROW_VALUE);
            }
        }
        return -1;
    }

    // --- the native interface's field lookups (image rows only) -------------

    /**
     * The field row of an image class with this name id, type id and static
     * bit: its instance offset or static slot address, or for an inline
     * constant the address of the constant inside the row; -1 when absent
     * (and for a class that has no rows).
     */
    public static int nativeFieldSlot(int cls, int nameId, int typeId, boolean isStatic) {
        if (!isImageClass(cls)) {
            return -1;
        }
        int count = fieldRows(cls);
        for (int i = 0; i < count; i++) {
            int row = fieldRow(cls, i);
            int flags = Memory.loadWord(row);
            int key = Memory.loadWord(row + ObjectLayout.ROW_KEY);
            if (sameId(key, nameId) && sameId(key >>> 16, typeId)
                    && ((flags & ObjectLayout.ACC_STATIC) != 0) == isStatic) {
                return (flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0 ? row + ObjectLayout.ROW_VALUE : Memory.loadWord(row + ObjectLayout.ROW_VALUE);
            }
        }
        return -1;
    }

    /**
     * The type id of the instance field at an offset, searching the class
     * and then its superclasses (the rows of the image classes among them);
     * -1 when none.
     */
    public static int nativeInstanceFieldType(int cls, int offset) {
        for (int c = cls; c != 0; c = superclassOf(c)) {
            if (!isImageClass(c)) {
                continue;
            }
            int count = fieldRows(c);
            for (int i = 0; i < count; i++) {
                int row = fieldRow(c, i);
                if ((Memory.loadWord(row) & ObjectLayout.ACC_STATIC) == 0 && Memory.loadWord(row + ObjectLayout.ROW_VALUE) == offset) {
                    return Memory.loadWord(row + ObjectLayout.ROW_KEY) >> 16;
                }
            }
        }
        return -1;
    }

    /**
     * The type id of the static field of any image class whose slot address
     * (or inline constant address) is given; -1 when none.
     */
    public static int nativeStaticFieldType(int address) {
        int classes = ClassRegistry.imageClassCount();
        for (int k = 0; k < classes; k++) {
            int cls = ClassRegistry.imageClass(k);
            if (!isImageClass(cls)) {
                continue;
            }
            int count = fieldRows(cls);
            for (int i = 0; i < count; i++) {
                int row = fieldRow(cls, i);
                int flags = Memory.loadWord(row);
                if ((flags & ObjectLayout.ACC_STATIC) == 0) {
                    continue;
                }
                int slot = (flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0 ? row + ObjectLayout.ROW_VALUE : Memory.loadWord(row + ObjectLayout.ROW_VALUE);
                if (slot == address) {
                    return Memory.loadWord(row + ObjectLayout.ROW_KEY) >> 16;
                }
            }
        }
        return -1;
    }
}
