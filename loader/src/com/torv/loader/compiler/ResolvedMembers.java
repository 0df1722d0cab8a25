package com.torv.loader.compiler;

import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MethodInfo;

/**
 * The members that the class being compiled resolved, by constant-pool
 * index and kind of use: a second call or field access through the same
 * reference takes the member found the first time instead of searching the
 * class, its superclasses and interfaces again (which for an image class
 * also makes a new member record each time). Only a resolution that
 * succeeded is kept; a failing one is tried again and fails with its error.
 */
final class ResolvedMembers {
    private Object[] members = new Object[0];
    /** Per index: the kind of call + 1, or minus (the static flag + 1) for a field; 0 while none is kept. */
    private int[] uses = new int[0];

    /** Empty, with room for a constant pool of size entries. */
    void prepare(int size) {
        if (members.length < size) {
            members = new Object[size];
            uses = new int[size];
            return;
        }
        for (int i = 0; i < size; i++) {
            members[i] = null;
            uses[i] = 0;
        }
    }

    /** Drops the members between classes. */
    void release() {
        members = new Object[0];
        uses = new int[0];
    }

    /** ConstantPool.resolveMethod, remembered. */
    MethodInfo method(ConstantPool pool, int index, int kind) {
        int use = kind + 1;
        if (index >= 0 && index < uses.length && uses[index] == use) {
            return (MethodInfo) members[index];
        }
        MethodInfo m = pool.resolveMethod(index, kind);
        if (index >= 0 && index < uses.length) {
            members[index] = m;
            uses[index] = use;
        }
        return m;
    }

    /** ConstantPool.resolveField, remembered. */
    FieldInfo field(ConstantPool pool, int index, int staticFlag) {
        int use = -(staticFlag + 1);
        if (index >= 0 && index < uses.length && uses[index] == use) {
            return (FieldInfo) members[index];
        }
        FieldInfo f = pool.resolveField(index, staticFlag);
        if (index >= 0 && index < uses.length) {
            members[index] = f;
            uses[index] = use;
        }
        return f;
    }
}
