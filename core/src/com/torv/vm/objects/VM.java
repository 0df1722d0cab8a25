package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.UninterruptiblePragma;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.heap.ObjectCopier;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.stacks.BuiltinThrows;

/**
 * The object services that compiled code and the class library call for
 * every type test, identity hash and first use of a class, working directly
 * on the object layout of {@link ObjectLayout}.
 *
 * Compiled code passes the arguments in r0-r3 in parameter order: checkCast
 * and instanceOf take (object, class record), arrayStoreCheck (array, index,
 * value), initializeClass (class record). Class records are addresses; they
 * never move. The type tests and the hash neither allocate nor lock.
 *
 * A type test against a class of depth d (1 to 4) compares one word of the
 * object's superclass display (type-block word -1 - d); deeper classes,
 * and arrays against array classes, go through the assignability rule of
 * Class.isAssignableFrom; interfaces through the object's interface-table
 * nodes, which list every interface of the class and its ancestors.
 *
 * The type tests and class initialisation are uninterruptible (they declare
 * {@link UninterruptiblePragma}): the monitor and unwinding paths run
 * through them. The object monitors are in {@link Monitors}.
 */
public final class VM {
    /** The deepest ancestor a superclass display holds. */
    private static final int DISPLAY_DEPTH = 4;
    /** Type-block word -1 of an array class: low bits hold log2 of the element width. */
    private static final int ARRAY_WIDTH_LOG = 0xFF;

    /** Identity hashes: bits 8-31 of the header word; 0 means none yet. */
    private static final int HASH_SHIFT = 8;
    private static final int HASH_BITS = 0x00FFFFFF;
    private static final int HASH_SEED_START = 0x0F123456;

    /** The generator of identity hashes; stepped once per hash assigned. */
    private static int hashSeed;

    // --- type tests ------------------------------------------------------------

    /**
     * The instanceof test: false for null. The common answers (the object's
     * own class, an ancestor in the display) come without a call, since
     * compiled code inlines nothing.
     */
    public static boolean instanceOf(Object object, int cls) throws UninterruptiblePragma {
        if (object == null) {
            return false;
        }
        int typeBlock = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.TYPE_BLOCK);
        if (typeBlock == Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK)) {
            return true;
        }
        int depth = (short) Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO);
        if (depth >= 1 && depth <= DISPLAY_DEPTH && Memory.loadWord(typeBlock - 4 - 4 * depth) == cls) {
            return true;
        }
        return isInstanceBeyondDisplay(typeBlock, cls, depth);
    }

    /**
     * The rest of the instanceof test: classes deeper than the display and
     * arrays against array classes by the assignability rule, interfaces by
     * the interface-table nodes.
     */
    private static boolean isInstanceBeyondDisplay(int typeBlock, int cls, int depth) throws UninterruptiblePragma {
        if (depth > DISPLAY_DEPTH) {
            return ClassHierarchy.isAssignable(cls, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        }
        if (depth < 1 && isObjectClass(cls)) {
            return true;
        }
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.ACC_INTERFACE) != 0) {
            return hasInterfaceNode(typeBlock, cls);
        }
        if (Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) < 0) {
            return ClassHierarchy.isAssignable(cls, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        }
        return false;
    }

    /**
     * The checkcast test: null passes; an object that is no instance raises
     * ClassCastException. An object of exactly the class passes here, without
     * the call of instanceOf: casts to the object's own class are the most
     * common ones.
     */
    public static Object checkCast(Object object, int cls) throws UninterruptiblePragma {
        if (object != null
                && Memory.loadWord(Memory.addressOf(object) + ObjectLayout.TYPE_BLOCK)
                        != Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK)
                && !instanceOf(object, cls)) {
            BuiltinThrows.classCast();
        }
        return object;
    }

    /**
     * aastore: the value must be null or an instance of the array's element
     * class (the array class's superclass word). The type test comes before
     * the bounds test, so a wrong value at a wrong index is an
     * ArrayStoreException.
     */
    public static void arrayStoreCheck(Object array, int index, Object value) throws UninterruptiblePragma {
        if (array == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int address = Memory.addressOf(array);
        if (value != null) {
            // elementClassOf and instanceOf's test for Object written out: a
            // value of the element class itself, or any value in an array of
            // Object, passes without a call.
            int arrayClass = Memory.loadWord(Memory.loadWord(address + ObjectLayout.TYPE_BLOCK) + ObjectLayout.TB_CLASS);
            int element = Memory.loadWord(arrayClass + ObjectLayout.CLASS_SUPERCLASS);
            int valueTypeBlock = Memory.loadWord(Memory.addressOf(value) + ObjectLayout.TYPE_BLOCK);
            boolean objectElements = (short) Memory.loadWord(element + ObjectLayout.CLASS_VTABLE_INFO) < 1
                    && Memory.loadWord(element + ObjectLayout.CLASS_SUPERCLASS) == 0
                    && (Memory.loadWord(element + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_PRIMITIVE) == 0;
            if (valueTypeBlock != Memory.loadWord(element + ObjectLayout.CLASS_TYPE_BLOCK) && !objectElements
                    && !instanceOf(value, element)) {
                BuiltinThrows.arrayStore();
                return;
            }
        }
        if (index < 0 || index >= Memory.loadWord(address + ObjectLayout.ARRAY_LENGTH)) {
            BuiltinThrows.arrayIndex();
            return;
        }
        Memory.storeWord(address + ObjectLayout.ARRAY_ELEMENTS + (index << 2), Memory.addressOf(value));
    }

    /**
     * The unwinder's catch test: does an exception with this type block
     * match a handler's catch class? Catch class 0 catches everything.
     */
    public static boolean isCatchMatch(int typeBlock, int catchClass) throws UninterruptiblePragma {
        if (catchClass == 0) {
            return true;
        }
        int cls = Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS);
        if (cls == catchClass) {
            return true;
        }
        int depth = ClassHierarchy.depthOf(catchClass);
        if (depth < 1) {
            return depth == 0;
        }
        if (depth <= DISPLAY_DEPTH) {
            return Memory.loadWord(typeBlock - 4 - 4 * depth) == catchClass;
        }
        while (ClassHierarchy.depthOf(cls) > depth) {
            cls = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
        }
        return cls == catchClass;
    }

    // --- identity hash -----------------------------------------------------------

    /** Sets the hash generator to its start value; part of the runtime core's set-up at VM start. */
    public static void startIdentityHash() {
        hashSeed = HASH_SEED_START;
    }

    /**
     * The identity hash: a 24-bit value read as a signed number, assigned
     * from the generator on the first request and kept in the header word,
     * so it stays with the object when the object moves. 0 for null.
     */
    public static int identityHashCode(Object object) {
        if (object == null) {
            return 0;
        }
        int header = Memory.addressOf(object) + ObjectLayout.HEADER_WORD;
        int hash = Memory.loadWord(header) >> HASH_SHIFT;
        if (hash != 0) {
            return hash;
        }
        int s = hashSeed;
        s = s << 1 | ((s >>> 13 ^ s >>> 22) & 1);
        hashSeed = s;
        int word = Memory.loadWord(header);
        if (word >> HASH_SHIFT == 0) {
            // A step whose low 24 bits are all 0 assigns nothing; the next request steps again.
            word |= (s & HASH_BITS) << HASH_SHIFT;
            Memory.storeWord(header, word);
        }
        return word >> HASH_SHIFT;
    }

    // --- class initialisation ------------------------------------------------------

    /** Runs the static initialisation of a class (and first of its superclasses) unless it is done. */
    public static void initializeClass(int cls) throws UninterruptiblePragma {
        ClassInitializer.initialize(cls);
    }

    /** The address of a class's external initialisation-state byte, or 0. */
    public static int initStateOf(int cls) {
        if (cls == 0) {
            BuiltinThrows.nullPointer();
            return 0;
        }
        return Memory.loadWord(cls + ObjectLayout.CLASS_INIT_STATE);
    }

    // --- objects -------------------------------------------------------------------

    /** A copy of an object graph for another task; see {@link ObjectCopier}. */
    public static Object deepCopy(Object object) {
        return ObjectCopier.deepCopy(object);
    }

    public static boolean isArray(Object object) {
        return Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_INSTANCE_SIZE) < 0;
    }

    /** Bytes an object uses: the instance size, or for an array its header and elements. */
    public static int objectSize(Object object) {
        int shape = Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_INSTANCE_SIZE);
        if (shape >= 0) {
            return shape;
        }
        int length = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.ARRAY_LENGTH);
        return ObjectLayout.ARRAY_ELEMENTS + (length << (shape & ARRAY_WIDTH_LOG));
    }

    /**
     * Byte-wise comparison of two memory ranges of the same length. Its loop
     * has no switch test: the addresses may lie in movable objects, valid
     * only while no other thread runs.
     */
    public static boolean bytesEqual(int a, int b, int length) throws UninterruptiblePragma {
        for (int i = 0; i < length; i++) {
            if (Memory.loadUnsignedByte(a + i) != Memory.loadUnsignedByte(b + i)) {
                return false;
            }
        }
        return true;
    }

    /** Image header word: monitor-table slots preassigned to image objects (see {@link Monitors}). */
    public static final int HEADER_MONITOR_SLOTS = ImageHeaderWords.MONITOR_SLOTS;

    // --- layout helpers --------------------------------------------------------------

    /** The element class of an array type (the array class's superclass word). */
    static int elementClassOf(int arrayTypeBlock) {
        return Memory.loadWord(Memory.loadWord(arrayTypeBlock + ObjectLayout.TB_CLASS) + ObjectLayout.CLASS_SUPERCLASS);
    }

    /** The class record of an object, which is its java.lang.Class. */
    public static Object classObject(Object object) {
        return Memory.objectAt(classOf(object));
    }

    public static int typeBlockOf(Object object) throws UninterruptiblePragma {
        return Memory.loadWord(Memory.addressOf(object) + ObjectLayout.TYPE_BLOCK);
    }

    /** The class record of an object. */
    public static int classOf(Object object) throws UninterruptiblePragma {
        return Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_CLASS);
    }

    /** java.lang.Object: the one class at depth 0 without a superclass that is not primitive. */
    private static boolean isObjectClass(int cls) throws UninterruptiblePragma {
        return Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS) == 0
                && (Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_PRIMITIVE) == 0;
    }

    private static boolean hasInterfaceNode(int typeBlock, int iface) throws UninterruptiblePragma {
        for (int node = Memory.loadWord(typeBlock + ObjectLayout.TB_INTERFACE_TABLE); node != 0;
                node = Memory.loadWord(node + 4)) {
            if (Memory.loadWord(node) == iface) {
                return true;
            }
        }
        return false;
    }

    private VM() {
    }
}
