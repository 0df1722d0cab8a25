package com.torv.tools.imagebuilder;

import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;

/**
 * The 16-byte member rows that follow an image class record, made from the
 * reader's and linker's member records.
 *
 * <pre>
 * MethodEntry  0 flags: access bits, 0x04000000 constructor, 0x20000000 native function,
 *                0x80000000 API, builder marks 0x00030000 carried
 *              1 key: name id | signature id << 16
 *              2 code address (0 when abstract)
 *              3 code size << 16 | virtual slot (0xFFFF: not dispatched virtually)
 * FieldEntry   0 flags: access bits, 0x01000000 constant inline, 0x80000000 API
 *              1 key: name id | type id << 16
 *              2 instance offset, static slot address, or the constant (low word)
 *              3 high word of a long or double constant, else 0
 * </pre>
 */
final class MemberRows {
    private static final int TYPE_DOUBLE = 7;
    private static final int TYPE_LONG = 11;
    private static final int TYPE_STRING_OR_CLASS = 16;

    static void writeMethod(SimulatedMemory memory, int row, MethodInfo m, boolean apiClass, NativeSymbols natives) {
        int flags = (m.flags & 0xFFFF) | (m.flags & 0x00030000) | (m.flags & ObjectLayout.METHOD_CONSTRUCTOR);
        if ((m.flags & ObjectLayout.ACC_NATIVE) != 0) {
            flags |= ObjectLayout.METHOD_DIRECT_NATIVE;
        }
        if (ApiRule.isApiMember(apiClass, m.flags)) {
            flags |= ObjectLayout.MEMBER_API;
        }
        memory.storeWord(row, flags);
        memory.storeWord(row + ObjectLayout.ROW_KEY, (m.nameId & 0xFFFF) | m.signatureId << 16);
        if (m.code == 0) {
            memory.storeWord(row + ObjectLayout.ROW_VALUE, 0);
        } else if (NativeSymbols.isHandle(m.code)) {
            memory.storeNativeSymbol(row + ObjectLayout.ROW_VALUE, natives.symbol(m.code));
        } else {
            memory.storeCodeAddress(row + ObjectLayout.ROW_VALUE, m.code);
        }
        memory.storeWord(row + ObjectLayout.ROW_EXTRA, codeSize(m) << 16 | slot(m));
    }

    static void writeField(SimulatedMemory memory, int row, FieldInfo f, boolean apiClass) {
        boolean inline = (f.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0;
        int flags = (f.flags & 0xFFFF) | (inline ? ObjectLayout.FIELD_INLINE_CONSTANT : 0);
        if (ApiRule.isApiMember(apiClass, f.flags)) {
            flags |= ObjectLayout.MEMBER_API;
        }
        memory.storeWord(row, flags);
        memory.storeWord(row + ObjectLayout.ROW_KEY, (f.nameId & 0xFFFF) | f.typeId << 16);
        boolean wide = f.typeId == TYPE_LONG || f.typeId == TYPE_DOUBLE;
        if (inline && wide) {
            memory.storeWord(row + ObjectLayout.ROW_VALUE, f.constant2);
            memory.storeWord(row + ObjectLayout.ROW_EXTRA, f.constant1);
        } else if (inline) {
            // A String constant is the address of its image String.
            if (f.typeId >= TYPE_STRING_OR_CLASS && f.constant1 != 0) {
                memory.storeReference(row + ObjectLayout.ROW_VALUE, f.constant1);
            } else {
                memory.storeWord(row + ObjectLayout.ROW_VALUE, f.constant1);
            }
            memory.storeWord(row + ObjectLayout.ROW_EXTRA, 0);
        } else if ((f.flags & ObjectLayout.ACC_STATIC) != 0) {
            memory.storeReference(row + ObjectLayout.ROW_VALUE, f.offset);
            memory.storeWord(row + ObjectLayout.ROW_EXTRA, 0);
        } else {
            memory.storeWord(row + ObjectLayout.ROW_VALUE, f.offset);
            memory.storeWord(row + ObjectLayout.ROW_EXTRA, 0);
        }
    }

    /** Constructors, statics and private methods are not dispatched virtually. */
    static int slot(MethodInfo m) {
        boolean direct = (m.flags & (ObjectLayout.METHOD_CONSTRUCTOR | ObjectLayout.ACC_STATIC)) != 0
                || m.virtualSlot < 0;
        return direct ? ObjectLayout.NOT_VIRTUAL : m.virtualSlot & 0xFFFF;
    }

    /** Bytes of compiled code: the compiler leaves them in the record's max-locals word. */
    static int codeSize(MethodInfo m) {
        return m.bytecode == null && m.code != 0 && !NativeSymbols.isHandle(m.code) ? m.maxLocals & 0xFFFF : 0;
    }

    static boolean isStaticInitializer(MethodInfo m) {
        return (m.flags & ObjectLayout.METHOD_STATIC_INITIALIZER) != 0;
    }

    static boolean isNoArgumentConstructor(MethodInfo m) {
        return (m.flags & ObjectLayout.METHOD_CONSTRUCTOR) != 0 && (m.signatureId & 0xFFFF) == 0xF00D;
    }

    /** The class flag a no-argument constructor gives: public 0x4000, private 0x8000. */
    static int constructorFlag(MethodInfo m) {
        if (!isNoArgumentConstructor(m)) {
            return 0;
        }
        if ((m.flags & ObjectLayout.ACC_PUBLIC) != 0) {
            return ObjectLayout.CLASS_PUBLIC_CONSTRUCTOR;
        }
        return (m.flags & ObjectLayout.ACC_PRIVATE) != 0 ? ObjectLayout.CLASS_PRIVATE_CONSTRUCTOR : 0;
    }

    private MemberRows() {
    }
}
