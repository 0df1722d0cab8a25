package com.torv.loader.link;

import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;

/**
 * Which classes and members code of a class may use: public ones, those of
 * its own class, protected ones of its superclasses, and package-access ones
 * of its own package (private ones only in its own class). The linker checks
 * these rules when it prepares a class (superclass, interfaces, overriding)
 * and when it resolves a constant-pool reference; the refusal is the
 * incompatible-class-change error naming the class used.
 */
public final class AccessRules {
    private AccessRules() {
    }

    /**
     * Whether code of class from may use a member (or class) of class to with
     * these access flags: public, or the same class; protected when to is
     * assignable from from; otherwise never for private, and in the same
     * package for package access.
     */
    public static boolean canAccess(int from, int to, int flags) {
        if ((flags & ObjectLayout.ACC_PUBLIC) != 0 || from == to) {
            return true;
        }
        if ((flags & ObjectLayout.ACC_PROTECTED) != 0 && ClassHierarchy.isAssignable(to, from)) {
            return true;
        }
        if ((flags & ObjectLayout.ACC_PRIVATE) != 0) {
            return false;
        }
        return samePackage(from, to);
    }

    /** canAccess, refused with the incompatible-class-change error naming to. */
    public static void checkAccess(int from, int to, int flags) {
        if (!canAccess(from, to, flags)) {
            throw LinkContext.incompatibleClassChange(Linker.nameForMessages(to));
        }
    }

    /** Whether class other, with these flags, may be named from class cls: it is public or in the same package. */
    static boolean isPublicOrSamePackage(int flags, int cls, int other) {
        return (flags & ObjectLayout.ACC_PUBLIC) != 0 || samePackage(cls, other);
    }

    /**
     * Whether two classes share a package (the name up to its last '.');
     * array classes count as their innermost element class. A class without
     * a name shares a package with none but itself.
     */
    static boolean samePackage(int a, int b) {
        a = innermostElement(a);
        b = innermostElement(b);
        if (a == b) {
            return true;
        }
        String nameA = ClassRegistry.nameOf(a);
        String nameB = ClassRegistry.nameOf(b);
        if (nameA == null || nameB == null) {
            return false;
        }
        int end = nameA.lastIndexOf('.');
        if (end != nameB.lastIndexOf('.')) {
            return false;
        }
        for (int i = 0; i < end; i++) {
            if (nameA.charAt(i) != nameB.charAt(i)) {
                return false;
            }
        }
        return true;
    }

    private static int innermostElement(int cls) {
        while ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_ARRAY) != 0) {
            cls = MemberLookup.superclassOf(cls);
        }
        return cls;
    }
}
