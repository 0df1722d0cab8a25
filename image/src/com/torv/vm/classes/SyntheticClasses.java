package com.torv.vm.classes;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * The class records no class file describes: array classes and the eight
 * primitive classes. The image builder and the registry (array classes made
 * at run time) both make them here, so image and loaded arrays agree on
 * every word.
 */
public final class SyntheticClasses {
    /** An array class made at run time: linked, instantiable, abstract and final, defined by the application. */
    public static final int LOADED_ARRAY_FLAGS = ObjectLayout.CLASS_ARRAY | ObjectLayout.CLASS_APPLICATION
            | ObjectLayout.CLASS_INSTANTIABLE | ObjectLayout.CLASS_LINKED | ObjectLayout.ACC_ABSTRACT
            | ObjectLayout.ACC_FINAL;
    /** An image array class: complete, initialised and with its type block in the image. */
    public static final int IMAGE_ARRAY_FLAGS = ObjectLayout.CLASS_TYPE_BLOCK_BUILT | ObjectLayout.CLASS_IMAGE
            | ObjectLayout.CLASS_ARRAY | ObjectLayout.CLASS_IMAGE_STATES | ObjectLayout.ACC_FINAL
            | ObjectLayout.ACC_STATIC;
    /** A primitive class: part of the API, complete in the image, public. */
    public static final int PRIMITIVE_FLAGS = ObjectLayout.CLASS_API | ObjectLayout.CLASS_TYPE_BLOCK_BUILT
            | ObjectLayout.CLASS_IMAGE | ObjectLayout.CLASS_PRIMITIVE | ObjectLayout.CLASS_IMAGE_STATES
            | ObjectLayout.ACC_PUBLIC;
    /** Depth of every array class in the class tree: directly below java.lang.Object. */
    public static final int ARRAY_DEPTH = 1;
    /** Instance size of a class that is registered but not read yet. */
    public static final int PENDING_SIZE = -3;

    /**
     * Fills an array record: its element class in the superclass word, the
     * array instance size (pending while the element is), the depth and the
     * virtual slots of java.lang.Object. Flags follow with setArrayFlags.
     */
    public static void initArray(int cls, int element, int objectSlots, boolean elementPending) {
        ClassRegistry.storeReference(cls + ObjectLayout.CLASS_SUPERCLASS, element);
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE,
                elementPending ? PENDING_SIZE : ObjectLayout.ARRAY_ELEMENTS);
        Memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, objectSlots << 16 | ARRAY_DEPTH);
    }

    /**
     * Sets an array record's flags: the kind's flags and the public bit of
     * its innermost element class, whose flags must be final by now.
     */
    public static void setArrayFlags(int cls, int kindFlags) {
        int element = cls;
        do {
            element = Memory.loadWord(element + ObjectLayout.CLASS_SUPERCLASS);
        } while (isArrayName(ClassRegistry.nameOf(element)));
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS,
                kindFlags | (ClassRegistry.flagsOf(element) & ObjectLayout.ACC_PUBLIC));
    }

    /** Fills a primitive class record: its flags and its width in bytes as instance size. */
    public static void initPrimitive(int cls, int width) {
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, PRIMITIVE_FLAGS);
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, width);
    }

    private static boolean isArrayName(String name) {
        return name != null && name.length() > 0 && name.charAt(0) == '[';
    }

    private SyntheticClasses() {
    }
}
