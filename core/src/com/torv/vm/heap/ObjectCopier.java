package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.objects.VM;

/**
 * Deep copies of object graphs, for passing data between tasks.
 *
 * Shared, not copied: null, image objects (header bits 0-2 equal to 3) and
 * instances of com.torv.vm.boot.Bootstrap. A String becomes a new String over a
 * new char[] of its characters; an array of references a new array of the
 * same class whose elements are copies; an array of primitives a byte copy;
 * any other object a byte copy of its fields whose reference fields (those
 * of its type block's reference map) are then replaced by copies.
 *
 * A sub-object reached twice is copied twice; cycles are not detected. Every
 * copy allocates, so no raw address is kept across a copy or an allocation:
 * objects are held as references and their addresses taken afresh.
 */
public final class ObjectCopier {
    private static final String BOOTSTRAP = "com.torv.vm.boot.Bootstrap";
    /** Header bits 0-2 of an image object that is shared (bit 2 set: copied). */
    private static final int IMAGE_BITS = 7;

    /** The classes a copy must recognise, looked up once per copied graph. */
    private final int stringClass;
    private final int charArrayClass;
    private final int bootstrapClass;

    private ObjectCopier() {
        stringClass = ClassRegistry.findClass("java.lang.String", true);
        charArrayClass = ClassRegistry.findClass("[C", true);
        bootstrapClass = ClassRegistry.findClass(BOOTSTRAP, true);
    }

    public static Object deepCopy(Object object) {
        if (object == null) {
            return null;
        }
        return new ObjectCopier().copy(object);
    }

    private Object copy(Object object) {
        if (object == null || isShared(object)) {
            return object;
        }
        int cls = VM.classOf(object);
        if (cls == stringClass) {
            return copyString(object);
        }
        int shape = Memory.loadWord(VM.typeBlockOf(object) + ObjectLayout.TB_INSTANCE_SIZE);
        if (shape >= 0) {
            return copyInstance(object, cls, shape);
        }
        if ((shape & ObjectLayout.TB_ARRAY_OF_REFERENCES) != 0) {
            return copyReferenceArray(object, cls);
        }
        return copyPrimitiveArray(object, cls);
    }

    private boolean isShared(Object object) {
        int header = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.HEADER_WORD);
        return (header & IMAGE_BITS) == ObjectLayout.MARK_IMAGE
                || bootstrapClass != 0 && VM.instanceOf(object, bootstrapClass);
    }

    /** A new String over a new array holding its characters from index 0. */
    private Object copyString(Object string) {
        int count = Memory.loadWord(Memory.addressOf(string) + ObjectLayout.STRING_COUNT);
        Object chars = CoreServices.allocArray(count, charArrayClass);
        Object copy = CoreServices.allocObject(stringClass);
        int source = Memory.addressOf(string);
        int from = Memory.loadWord(source + ObjectLayout.STRING_VALUE) + Memory.loadWord(source + ObjectLayout.STRING_OFFSET);
        int to = Memory.addressOf(chars) + ObjectLayout.ARRAY_ELEMENTS;
        for (int i = 0; i < count; i++) {
            Memory.storeHalf(to + 2 * i, Memory.loadChar(from + 2 * i));
        }
        int target = Memory.addressOf(copy);
        Memory.storeWord(target + ObjectLayout.STRING_VALUE, Memory.addressOf(chars));
        Memory.storeWord(target + ObjectLayout.STRING_OFFSET, ObjectLayout.ARRAY_ELEMENTS);
        Memory.storeWord(target + ObjectLayout.STRING_COUNT, count);
        return copy;
    }

    private Object copyReferenceArray(Object array, int cls) {
        int length = Memory.loadWord(Memory.addressOf(array) + ObjectLayout.ARRAY_LENGTH);
        Object copy = CoreServices.allocArray(length, cls);
        for (int i = 0; i < length; i++) {
            int element = Memory.loadWord(Memory.addressOf(array) + ObjectLayout.ARRAY_ELEMENTS + 4 * i);
            VM.arrayStoreCheck(copy, i, copy(Memory.objectAt(element)));
        }
        return copy;
    }

    private Object copyPrimitiveArray(Object array, int cls) {
        int length = Memory.loadWord(Memory.addressOf(array) + ObjectLayout.ARRAY_LENGTH);
        Object copy = CoreServices.allocArray(length, cls);
        copyAfterHeader(array, copy, VM.objectSize(array));
        return copy;
    }

    /**
     * A byte copy of the fields, then copies in the reference fields. The
     * copy keeps its own finalization link: the allocator put it in the
     * finalization list, and the source's link would cut the list.
     */
    private Object copyInstance(Object object, int cls, int size) {
        Object copy = CoreServices.allocObject(cls);
        int link = (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_FINALIZABLE) != 0 ? finalizationLink(cls) : 0;
        int next = link != 0 ? Memory.loadWord(Memory.addressOf(copy) + link) : 0;
        copyAfterHeader(object, copy, size);
        if (link != 0) {
            Memory.storeWord(Memory.addressOf(copy) + link, next);
        }
        int map = Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK) + ObjectLayout.TB_REFERENCE_MAP;
        for (int offset = Memory.loadShort(map); offset > 0; offset = Memory.loadShort(map)) {
            Object field = Memory.objectAt(Memory.loadWord(Memory.addressOf(object) + offset));
            Object fieldCopy = copy(field);
            Memory.storeWord(Memory.addressOf(copy) + offset, Memory.addressOf(fieldCopy));
            map -= 2;
        }
        return copy;
    }

    /** Copies bytes 12 up to size, rounded up to the word the object occupies. */
    private static void copyAfterHeader(Object source, Object target, int size) {
        int from = Memory.addressOf(source);
        int to = Memory.addressOf(target);
        int end = (size + 3) & ~3;
        for (int at = ObjectLayout.HEADER_SIZE; at < end; at += 4) {
            Memory.storeWord(to + at, Memory.loadWord(from + at));
        }
    }

    /**
     * The offset of an instance's finalization link: the last word of the
     * topmost ancestor that still carries the finalizable flag.
     */
    public static int finalizationLink(int cls) {
        int top = cls;
        for (int s = Memory.loadWord(top + ObjectLayout.CLASS_SUPERCLASS);
                s != 0 && (ClassRegistry.flagsOf(s) & ObjectLayout.CLASS_FINALIZABLE) != 0;
                s = Memory.loadWord(s + ObjectLayout.CLASS_SUPERCLASS)) {
            top = s;
        }
        return Memory.loadWord(top + ObjectLayout.CLASS_INSTANCE_SIZE) - 4;
    }
}
