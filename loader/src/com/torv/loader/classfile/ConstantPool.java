package com.torv.loader.classfile;

import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;

/**
 * The constant pool of a loaded class, kept in its class record until the
 * class is compiled. Member references already carry symbol ids, so linking
 * compares ints and never touches the names again.
 *
 * <pre>
 * tag                      values[i]
 *  1 Utf8                  0; for the name of a Class constant: the address of
 *                          that name with '.' separators, interned
 *  3 Integer, 4 Float      the 32 bits
 *  5 Long, 6 Double        high word at i, low word at i + 1 (tag 0 there)
 *  7 Class                 name index * 4 + 1 while unresolved (bit 0 set);
 *                          the class record once resolved (bit 0 clear)
 *  8 String                the address of the interned String constant
 *  9, 10, 11 references    class index << 16 | name-and-type index
 * 12 NameAndType           of field references: field-name id << 16 | type id
 *                          of method references: method-name id << 16 | signature id
 *                          of neither: name index << 16 | descriptor index
 * </pre>
 *
 * Ids are 16 bits wide: a negative type id (a loaded class) or signature id
 * is kept as its low half. String constants, interned names and class
 * records never move, which is what lets their addresses sit in an int array.
 */
public final class ConstantPool {
    public static final int UTF8 = 1;
    public static final int INTEGER = 3;
    public static final int FLOAT = 4;
    public static final int LONG = 5;
    public static final int DOUBLE = 6;
    public static final int CLASS = 7;
    public static final int STRING = 8;
    public static final int FIELDREF = 9;
    public static final int METHODREF = 10;
    public static final int INTERFACE_METHODREF = 11;
    public static final int NAME_AND_TYPE = 12;

    /** Compacts the method descriptors of the classes being read; made with the first pool. */
    static SignatureCodec encoder;

    /** The class file's constant_pool_count: indices run from 1 to count - 1. */
    public final int count;
    public final byte[] tags;
    public final int[] values;
    /** The class record this pool belongs to. */
    public final int cls;

    public ConstantPool(int cls, int count, byte[] tags, int[] values) {
        this.cls = cls;
        this.count = count;
        this.tags = tags;
        this.values = values;
        if (encoder == null) {
            encoder = new SignatureCodec();
        }
    }

    /** The tag at an index; 0 for an index outside the pool. */
    public int tag(int index) {
        return index > 0 && index < count ? tags[index] : 0;
    }

    /** The dotted name of the Class constant at index, resolved or not. */
    public String className(int index) {
        int value = values[index];
        if ((value & 1) != 0) {
            return (String) Memory.objectAt(values[value >> 2]);
        }
        return ClassRegistry.nameOf(value);
    }

    /**
     * The address of the interned String with this text, for a String
     * constant or a class name. On the device the characters of a string
     * that is not interned yet go into the shared pinned character pools of the loader
     * (they come with the heap); on the host the image builder's object
     * placer turns the String into an image String.
     */
    public static int stringConstant(String text) {
        return Memory.addressOf(text.intern());
    }

    /**
     * The class record of the Class constant at index, resolved on first
     * use and kept in the entry; with tolerateLoading a class still being
     * loaded is answered instead of raising "class not found".
     */
    public int resolveClass(int index, boolean tolerateLoading) {
        return Linker.resolveClass(this, index, tolerateLoading);
    }

    /** The field of the Fieldref at index; staticFlag is 8 for getstatic and putstatic, 0 otherwise. */
    public FieldInfo resolveField(int index, int staticFlag) {
        return Linker.resolveField(this, index, staticFlag);
    }

    /** The method of the method reference at index, for a call of a kind (Linker.INVOKE_*; 0 for invokevirtual). */
    public MethodInfo resolveMethod(int index, int kind) {
        return Linker.resolveMethod(this, index, kind);
    }

    /** The array class whose elements are the class of the Class constant at index (anewarray). */
    public int arrayClassOf(int index) {
        return Linker.arrayClassOf(this, index);
    }
}
