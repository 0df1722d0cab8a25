package com.torv.vm.natives;

import com.torv.vm.boot.VMControl;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.objects.Utf8;
import com.torv.vm.objects.VM;

/**
 * The class services of native code (Torv_FindClass, Torv_IsAssignableFrom,
 * Torv_IsInstance) and the checked interface's fatal error, entered from C
 * at the labels exported in natives.txt. Classes are class-record addresses.
 */
public final class ClassServices {
    /** The loaded class of that name ('/' read as '.' when slashToDot is set), 0 when there is none. */
    public static int findClass(String name, boolean slashToDot) {
        if (name == null) {
            throw new NullPointerException();
        }
        String className = slashToDot ? name.replace('/', '.') : name;
        return ClassRegistry.findLoadedClass(className, true);
    }

    /** Class.isAssignableFrom: can a reference of class other be stored in one of class target? */
    public static boolean isAssignableFrom(int target, int other) {
        if (target == 0 || other == 0) {
            throw new NullPointerException();
        }
        return ClassHierarchy.isAssignable(target, other);
    }

    /** Class.isInstance: false for null. */
    public static boolean isInstance(int cls, Object object) {
        if (cls == 0) {
            throw new NullPointerException();
        }
        return VM.instanceOf(object, cls);
    }

    /** Ends the process: "KNI_FatalError called", with the native's message. */
    public static void kniFatalError(int message) {
        VMControl.fatalError("KNI_FatalError called", message == 0 ? null : Utf8.newString(message, 0));
    }

    private ClassServices() {
    }
}
