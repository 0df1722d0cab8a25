package com.torv.vm.stacks;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/** The method that holds a code address, named "class.method", for stack traces. */
public final class CodeNames {
    /** The declaring class's name, ".", the method's name; null when no image method holds the address. */
    public static String nameForAddress(int address) {
        int row = methodRowFor(address);
        if (row == 0) {
            return null;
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

    private CodeNames() {
    }
}
