package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.heap.Heap;
import com.torv.vm.natives.CoreServices;

/**
 * The reflective operations of java.lang.Class over class records: lookup by
 * name, instantiation through the no-argument constructor, and the two
 * assignability questions. Class objects are the records themselves.
 */
public final class ClassOperations {
    private static final int NOT_INSTANTIABLE = ObjectLayout.CLASS_PRIMITIVE | ObjectLayout.CLASS_ARRAY
            | ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT;

    /**
     * The linked class of a name, initialised, or null when there is none.
     * Names use '.' separators; one with '/' or an empty one names nothing.
     */
    public static Object forName(String name) {
        if (name.length() == 0 || name.indexOf('/') >= 0) {
            return null;
        }
        // Without a place for new records only the array classes the image
        // already holds can be found.
        int cls = ClassRegistry.canMakeClasses() ? ClassRegistry.findClassForLinking(name, true, false)
                : ClassRegistry.findLoadedClass(name, false);
        if (cls == 0) {
            return null;
        }
        VM.initializeClass(cls);
        return Memory.objectAt(cls);
    }

    /**
     * A new instance of a class made by its no-argument constructor, for a
     * caller of the given class (null: no access rule): InstantiationException
     * for what cannot have instances and a class without that constructor,
     * IllegalAccessException when the caller may not reach the class or its
     * constructor.
     */
    public static Object newInstance(Object classObject, Object callerObject)
            throws InstantiationException, IllegalAccessException {
        int cls = Memory.addressOf(classObject);
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & NOT_INSTANTIABLE) != 0) {
            throw new InstantiationException();
        }
        // Without a no-argument constructor there is nothing to run (Java's
        // InstantiationException); a class that has one but no type block
        // was never meant to be instantiated from outside.
        int constructor = Memory.loadWord(cls + ObjectLayout.CLASS_CONSTRUCTOR);
        if (constructor == 0) {
            throw new InstantiationException();
        }
        if (Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK) == 0) {
            throw new IllegalAccessException();
        }
        if (callerObject != null && !mayConstruct(cls, flags, Memory.addressOf(callerObject))) {
            throw new IllegalAccessException();
        }
        VM.initializeClass(cls);
        Object instance = Heap.allocObject(cls);
        CoreServices.callCode(constructor, Memory.addressOf(instance));
        return instance;
    }

    /** Java's access rule for a no-argument constructor seen from a caller's class. */
    private static boolean mayConstruct(int cls, int flags, int caller) {
        if (caller == cls) {
            return true;
        }
        // A suite's code never makes the runtime's internal classes, which
        // forName finds by name.
        if ((ClassRegistry.flagsOf(caller) & ObjectLayout.CLASS_APPLICATION) != 0 && !ClassRegistry.isVisible(cls)) {
            return false;
        }
        boolean samePackage = samePackage(cls, caller);
        if ((flags & ObjectLayout.ACC_PUBLIC) == 0 && !samePackage) {
            return false;
        }
        if ((flags & ObjectLayout.CLASS_PUBLIC_CONSTRUCTOR) != 0) {
            return true;
        }
        // A private constructor serves its own class only; any other that is
        // not public serves its package.
        return (flags & ObjectLayout.CLASS_PRIVATE_CONSTRUCTOR) == 0 && samePackage;
    }

    private static boolean samePackage(int a, int b) {
        String nameA = ClassRegistry.nameOf(a);
        String nameB = ClassRegistry.nameOf(b);
        if (nameA == null || nameB == null) {
            return false;
        }
        int end = nameA.lastIndexOf('.');
        return end == nameB.lastIndexOf('.') && nameA.regionMatches(false, 0, nameB, 0, end + 1);
    }

    /**
     * The class of the system image with this name, initialised, or null.
     * Nothing is loaded: a class that a suite defines under the same name is
     * never answered and none of its code runs.
     */
    public static Object imageClassForName(String name) {
        int cls = ClassRegistry.findClass(name, true);
        if (cls == 0 || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_IMAGE) == 0) {
            return null;
        }
        VM.initializeClass(cls);
        return Memory.objectAt(cls);
    }

    /** Class.isAssignableFrom: may a reference of class other be used as one of target? */
    public static boolean isAssignableFrom(Object target, Object other) {
        if (other == null) {
            throw new NullPointerException();
        }
        return ClassHierarchy.isAssignable(Memory.addressOf(target), Memory.addressOf(other));
    }

    /** Class.isInstance: false for null. */
    public static boolean isInstance(Object target, Object object) {
        return object != null && VM.instanceOf(object, Memory.addressOf(target));
    }

    private ClassOperations() {
    }
}
