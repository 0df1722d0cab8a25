package com.torv.vm.classes;

/**
 * A field of a loaded class, as the class-file reader made it; the fields of
 * a class are chained in declaration order from its record's fieldList.
 */
public final class FieldInfo {
    /** The declaring class record. */
    public int cls;
    /**
     * The access flags, plus FIELD_INLINE_CONSTANT for a static final field
     * with a ConstantValue (no storage: the value is inlined) or
     * FIELD_INITIAL_VALUE for a non-final static one (the static initialiser
     * stores the value).
     */
    public int flags;
    public int nameId;
    /** Primitive type code 4-11, or the class number of the field's class (signed 16 bits). */
    public int typeId;
    /** Instance offset or static slot address, set by the linker. */
    public int offset;
    /** The ConstantValue; for a long or double its high word. */
    public int constant1;
    /** The low word of a long or double ConstantValue. */
    public int constant2;
    public FieldInfo next;

    public FieldInfo(int cls, int flags, int nameId, int typeId) {
        this.cls = cls;
        this.flags = flags;
        this.nameId = nameId;
        this.typeId = typeId;
    }

    /**
     * The type id of a field descriptor, written with '.' or '/' separators:
     * the newarray code of a primitive type, or the class number of the
     * named class, for which the linking lookup makes a placeholder record
     * when the name is unknown.
     */
    public static int typeIdOf(String descriptor) {
        char kind = descriptor.charAt(0);
        int code = primitiveCode(kind);
        if (code != 0) {
            return code;
        }
        String name = descriptor.replace('/', '.');
        if (kind == 'L') {
            name = name.substring(1, name.length() - 1);
        }
        return ClassRegistry.numberOf(ClassRegistry.lookupClass(name));
    }

    /** The newarray code of a primitive descriptor character, 0 for any other. */
    public static int primitiveCode(char kind) {
        switch (kind) {
        case 'Z':
            return 4;
        case 'C':
            return 5;
        case 'F':
            return 6;
        case 'D':
            return 7;
        case 'B':
            return 8;
        case 'S':
            return 9;
        case 'I':
            return 10;
        case 'J':
            return 11;
        default:
            return 0;
        }
    }

    /**
     * The field this class declares with these ids, or null. For an image
     * class the record is made afresh from the class's field row; a loaded
     * class answers null when either id is 0.
     */
    public static FieldInfo find(int cls, int nameId, int typeId) {
        return MemberLookup.declaredField(cls, nameId, typeId);
    }

    /** True when the declaring class is an application class or the field is part of the API. */
    public boolean isApplicationVisible() {
        return MemberLookup.isApplicationVisible(cls, flags);
    }
}
