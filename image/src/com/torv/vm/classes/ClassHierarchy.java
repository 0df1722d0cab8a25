package com.torv.vm.classes;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * The class tree over class records: a class's depth and number of virtual
 * slots, and assignability (the rule of Class.isAssignableFrom), which the
 * linker, the type checks of compiled code and the array copy share.
 */
public final class ClassHierarchy {
    /** The rule of Class.isAssignableFrom over class records: may an other be used as a target? */
    public static boolean isAssignable(int target, int other) {
        while (true) {
            if (target == other) {
                return true;
            }
            if (other == 0) {
                throw new NullPointerException();
            }
            int targetFlags = ClassRegistry.flagsOf(target);
            int otherFlags = ClassRegistry.flagsOf(other);
            if (((targetFlags | otherFlags) & ObjectLayout.CLASS_PRIMITIVE) != 0) {
                return false;
            }
            if (MemberLookup.superclassOf(target) == 0) {
                return true;
            }
            if ((targetFlags & ObjectLayout.CLASS_ARRAY) == 0) {
                break;
            }
            if ((otherFlags & ObjectLayout.CLASS_ARRAY) == 0) {
                return false;
            }
            target = MemberLookup.superclassOf(target);
            other = MemberLookup.superclassOf(other);
        }
        if (depthOf(other) > 1 && isAssignable(target, MemberLookup.superclassOf(other))) {
            return true;
        }
        if ((ClassRegistry.flagsOf(target) & ObjectLayout.ACC_INTERFACE) != 0) {
            int interfaces = Memory.loadWord(other + ObjectLayout.CLASS_INTERFACES);
            int count = interfaces == 0 ? 0 : Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
            for (int i = 0; i < count; i++) {
                if (isAssignable(target, MemberLookup.interfaceAt(interfaces, i))) {
                    return true;
                }
            }
        }
        return false;
    }

    /** Signed depth in the class tree: the low half of the slot/depth word. */
    public static int depthOf(int cls) {
        return (short) Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO);
    }

    /** Virtual slots of the class: the high half of the slot/depth word. */
    public static int slotCountOf(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO) >>> 16;
    }

    private ClassHierarchy() {
    }
}
