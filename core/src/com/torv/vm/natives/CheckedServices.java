package com.torv.vm.natives;

import com.torv.vm.Memory;
import com.torv.vm.boot.VMControl;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.objects.VM;

/**
 * The checked interface of natives written in the K Native Interface style
 * (the Torv_Kni* services of checked_services.h). References come in as
 * addresses and are verified before anything treats them as objects; any
 * misuse ends the process with its fatal message, and so does an exception
 * raised while a check runs. Field IDs are those of Torv_FindField.
 */
public final class CheckedServices {
    static final int T_REFERENCE = RuntimeLayout.ARRAY_TYPE_REFERENCE;
    private static final int NO_TYPE = -1;
    private static final int ARRAY_CODES_FROM = 4;
    private static final int ARRAY_CODES_TO = 11;

    private static int stringClass;
    private static int classClass;

    // --- references ---------------------------------------------------------------

    /** Torv_KniVerifyObject: 'O' any object, 'S' a String, 'C' a Class, 'A' an array; lower case also takes null. */
    public static void verifyObject(int object, int kind) {
        try {
            verify(object, kind);
        } catch (Throwable t) {
            fatal("Throwable during verifyObject");
        }
    }

    private static void verify(int object, int kind) {
        boolean nullable = kind >= 'a' && kind <= 'z';
        if (object == 0) {
            if (!nullable) {
                fatal("Invalid NULL pointer");
            }
            return;
        }
        // Objects, type blocks and class records are word-aligned: anything else is read no further.
        int typeBlock = (object & 3) != 0 ? 0 : Memory.loadWord(object + ObjectLayout.TYPE_BLOCK);
        int cls = typeBlock == 0 || (typeBlock & 3) != 0 ? 0 : Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS);
        if (cls == 0 || (cls & 3) != 0 || Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK) != typeBlock) {
            fatal("Object Invalid");
        }
        int upper = nullable ? kind - ('a' - 'A') : kind;
        if (upper == 'S' && cls != stringClass()) {
            fatal("Object not of type java.lang.String");
        } else if (upper == 'C' && cls != classClass()) {
            fatal("Object not of type java.lang.Class");
        } else if (upper == 'A' && !isArrayType(typeBlock)) {
            fatal("Object not an array");
        }
    }

    // --- fields -------------------------------------------------------------------

    /** Torv_KniGetFieldAddress: the address of a field after the checks on its ID, type code and new value. */
    public static int fieldAddress(int object, int fieldId, int type, int value) {
        int declared;
        try {
            declared = checkedFieldType(object, fieldId);
        } catch (Throwable t) {
            fatal("Throwable during verifyField");
            return 0;
        }
        try {
            checkFieldValue(declared, type, value);
        } catch (Throwable t) {
            fatal("Throwable during verifyFieldSetObj");
        }
        return object == 0 ? fieldId : object + fieldId;
    }

    /** Torv_KniSetObjectField: stores a reference after the checks of fieldAddress. */
    public static void setObjectField(int object, int fieldId, int type, int value) {
        Memory.storeWord(fieldAddress(object, fieldId, type, value), value);
    }

    /** The declared type id of the field an ID names for an object, or of the static slot it names for null. */
    private static int checkedFieldType(int object, int fieldId) {
        if (fieldId == 0) {
            fatal("Attempt to access field with a NULL KNI jfieldID");
        }
        int declared;
        if (object == 0) {
            declared = MemberLookup.nativeStaticFieldType(fieldId);
        } else {
            verify(object, 'O');
            declared = instanceFieldType(classOf(object), fieldId);
        }
        if (declared == NO_TYPE) {
            fatal("Invalid KNI jfieldID");
        }
        return declared;
    }

    private static void checkFieldValue(int declared, int type, int value) {
        boolean primitive = MemberLookup.isPrimitiveType(declared);
        if (type == T_REFERENCE) {
            if (primitive || (value != 0 && !isInstance(value, ClassRegistry.getClassById(declared)))) {
                fatal("Field being set to Object of invalid type!");
            }
        } else if (!primitive || type != declared) {
            fatal("Field referenced as invalid primitive");
        }
    }

    /** The instance field at an offset in a class or its superclasses, image rows or loaded field records. */
    private static int instanceFieldType(int cls, int offset) {
        for (int c = cls; c != 0; c = MemberLookup.superclassOf(c)) {
            if (MemberLookup.isImageClass(c)) {
                continue;
            }
            for (FieldInfo f = MemberLookup.fieldList(c); f != null; f = f.next) {
                if ((f.flags & ObjectLayout.ACC_STATIC) == 0 && f.offset == offset) {
                    return f.typeId;
                }
            }
        }
        return MemberLookup.nativeInstanceFieldType(cls, offset);
    }

    // --- Strings ------------------------------------------------------------------

    /** Torv_KniGetStringRegion: copies count UTF-16 chars from offset into the buffer. */
    public static void stringRegion(int string, int offset, int count, int buffer) {
        try {
            verify(string, 'S');
            String s = (String) Memory.objectAt(string);
            if (offset < 0 || count < 0 || s.length() - offset < count) {
                fatal("Bad offset/index of string");
            }
            for (int i = 0; i < count; i++) {
                char c = s.charAt(offset + i);
                Memory.storeByte(buffer + 2 * i, c);
                Memory.storeByte(buffer + 2 * i + 1, c >> 8);
            }
        } catch (Throwable t) {
            fatal("Throwable during getStringRange");
        }
    }

    // --- arrays -------------------------------------------------------------------

    /** Torv_KniGetArrayElementAddress: the element's address after the checks on index, type code and value. */
    public static int elementAddress(int array, int index, int type, int value) {
        try {
            return checkedElement(array, index, type, value);
        } catch (Throwable t) {
            fatal("Throwable during verifyArray");
            return 0;
        }
    }

    /** Torv_KniSetObjectArrayElement: checks as elementAddress, and the value against the component, then stores. */
    public static void setObjectElement(int array, int index, int type, int value) {
        int address = elementAddress(array, index, type, value);
        try {
            if (value != 0 && !isInstance(value, componentClass(array))) {
                fatal("Attempt to set array element to wrong type");
            }
        } catch (Throwable t) {
            fatal("Throwable during verifyArraySetObj");
        }
        Memory.storeWord(address, value);
    }

    private static int checkedElement(int array, int index, int type, int value) {
        verify(array, 'A');
        int length = Memory.loadWord(array + ObjectLayout.ARRAY_LENGTH);
        if (index < 0 || index >= length) {
            fatal("Array index out of bounds.");
        }
        int typeBlock = Memory.loadWord(array + ObjectLayout.TYPE_BLOCK);
        int shift = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & 0xFF;
        if (holdsReferences(typeBlock)) {
            if (type != T_REFERENCE) {
                fatal("Attempting to store primitive in an object array");
            }
            if (value != 0 && !isInstance(value, componentClass(array))) {
                fatal("Array element being set to Object of invalid type!");
            }
        } else if (type != primitiveCode(classOf(array))) {
            fatal("Array referenced with wrong component");
        }
        return array + ObjectLayout.ARRAY_ELEMENTS + (index << shift);
    }

    /**
     * Checks a raw copy of count bytes at a byte offset of a primitive
     * array's elements and answers the address of the first byte; the
     * native side copies.
     */
    public static int arrayCopyAddress(int array, int offset, int count) {
        try {
            verify(array, 'A');
            int typeBlock = Memory.loadWord(array + ObjectLayout.TYPE_BLOCK);
            if (holdsReferences(typeBlock)) {
                fatal("raw array access is only for primitive types");
            }
            int shift = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & 0xFF;
            int length = Memory.loadWord(array + ObjectLayout.ARRAY_LENGTH);
            // In longs: a long array's byte size can pass 2^31.
            long bytes = (long) length << shift;
            if (offset < 0 || count < 0 || bytes - offset < count) {
                fatal("Invalid array range");
            }
            return array + ObjectLayout.ARRAY_ELEMENTS + offset;
        } catch (Throwable t) {
            fatal("Throwable during verifyArrayCopy");
            return 0;
        }
    }

    // --- helpers ------------------------------------------------------------------

    private static int classOf(int object) {
        return Memory.loadWord(Memory.loadWord(object + ObjectLayout.TYPE_BLOCK) + ObjectLayout.TB_CLASS);
    }

    private static boolean isArrayType(int typeBlock) {
        return Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) < 0;
    }

    private static boolean holdsReferences(int typeBlock) {
        return (Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0;
    }

    /** An array class's element class is its superclass word. */
    private static int componentClass(int array) {
        return Memory.loadWord(classOf(array) + ObjectLayout.CLASS_SUPERCLASS);
    }

    /** The newarray code of a primitive array class, NO_TYPE for any other. */
    private static int primitiveCode(int arrayClass) {
        for (int code = ARRAY_CODES_FROM; code <= ARRAY_CODES_TO; code++) {
            if (ClassRegistry.primitiveArrayClass(code) == arrayClass) {
                return code;
            }
        }
        return NO_TYPE;
    }

    /** A verified object against a class; a class that is not loaded has no instances. */
    private static boolean isInstance(int object, int cls) {
        verify(object, 'O');
        return cls != 0 && VM.instanceOf(Memory.objectAt(object), cls);
    }

    private static int stringClass() {
        if (stringClass == 0) {
            stringClass = classOf(Memory.addressOf(""));
        }
        return stringClass;
    }

    /** Class records are objects of java.lang.Class. */
    private static int classClass() {
        if (classClass == 0) {
            classClass = classOf(stringClass());
        }
        return classClass;
    }

    private static void fatal(String message) {
        VMControl.fatalError(message, null);
    }

    private CheckedServices() {
    }
}
