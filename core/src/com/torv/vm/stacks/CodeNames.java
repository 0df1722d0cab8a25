package com.torv.vm.stacks;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/** The method that holds a code address, named "class.method", for stack traces. */
public final class CodeNames {
    /** The declaring class's name, ".", the method's name; null when no compiled method holds the address. */
    public static String nameForAddress(int address) {
        int row = methodRowFor(address);
        if (row == 0) {
            MethodInfo m = loadedMethodFor(address);
            return m == null ? null : ClassRegistry.nameOf(m.cls) + "." + m.getName();
        }
        int nameId = Memory.loadWord(row + ObjectLayout.ROW_KEY) & 0xFFFF;
        return ClassRegistry.nameOf(foundClass) + "." + SymbolTable.methodNames().getString(nameId);
    }

    /** The image class whose method holds the address, or 0. */
    static int classForAddress(int address) {
        return methodRowFor(address) == 0 ? 0 : foundClass;
    }

    /** The class of the last row found. */
    private static int foundClass;

    /** The method row whose code holds the address (its class in foundClass), or 0. */
    private static int methodRowFor(int address) {
        int count = ClassRegistry.imageClassCount();
        for (int i = 0; i < count; i++) {
            int cls = ClassRegistry.imageClass(i);
            if ((ClassRegistry.flagsOf(cls) & (ObjectLayout.CLASS_PRIMITIVE | ObjectLayout.CLASS_ARRAY)) != 0) {
                continue;
            }
            int rows = MemberLookup.methodRows(cls);
            for (int r = 0; r < rows; r++) {
                int row = MemberLookup.methodRow(cls, r);
                int code = Memory.loadWord(row + ObjectLayout.ROW_VALUE);
                int size = Memory.loadWord(row + ObjectLayout.ROW_EXTRA) >>> 16;
                if (code != 0 && size != 0 && code <= address && address - code < size) {
                    foundClass = cls;
                    return row;
                }
            }
        }
        return 0;
    }

    /**
     * The compiled method of a loaded class whose code holds the address, or
     * null. A compiled method's record keeps its code size where max_locals
     * was; methods whose code is a trap entry have size 0.
     */
    private static MethodInfo loadedMethodFor(int address) {
        int last = ClassRegistry.nextNumber();
        for (int number = -1; number > last; number--) {
            int cls = ClassRegistry.getClassById(number);
            if (cls == 0 || (ClassRegistry.flagsOf(cls) & (ObjectLayout.CLASS_ARRAY | ObjectLayout.CLASS_LINKED))
                    != ObjectLayout.CLASS_LINKED) {
                continue;
            }
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                if (m.code != 0 && m.bytecode == null && m.code <= address && address - m.code < m.maxLocals) {
                    return m;
                }
            }
        }
        return null;
    }

    private CodeNames() {
    }
}
