package com.torv.loader.link;

import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * Links classes read from class files: prepares them (superclass and
 * interface checks, field layout, static storage, virtual slots), writes
 * their type blocks once they are compiled, resolves constant-pool
 * references under the access rules, and picks the trap entries that stand
 * in for members that could not be linked. The image builder links the
 * runtime's own classes with the same code.
 *
 * Static storage and type blocks go through the current code sink, so the
 * same steps serve compilation into memory and into a compiled image. The
 * type blocks with their dispatch and interface tables are TypeBlocks'; the
 * access rules the checks apply are AccessRules'.
 */
public final class Linker {
    /** Kind bits of resolveMethod. */
    public static final int INVOKE_INTERFACE = 0x200;
    public static final int INVOKE_SPECIAL = 0x20;
    public static final int INVOKE_STATIC = 0x8;

    private Linker() {
    }

    // --- preparing -----------------------------------------------------------

    /** Where the array of a class's interface records is placed. */
    public interface InterfaceArrays {
        /** A new Class[] of length elements (at least 1); returns its address. */
        int newInterfaceArray(int length);
    }

    /** Deeper superclass and interface chains than this are taken for a cycle. */
    private static final int MAX_SUPER_DEPTH = 64;

    /**
     * Prepares a class read from a class file with everything above it:
     * the superclass named by the class file first, then each interface in
     * order, each prepared the same way before the class's own words point at
     * it. A class met again while it is being prepared is a cycle.
     */
    public static void prepareWithSupers(int cls, InterfaceArrays arrays) {
        prepareWithSupers(cls, arrays, 0);
    }

    private static void prepareWithSupers(int cls, InterfaceArrays arrays, int depth) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARED) != 0) {
            return;
        }
        String name = ClassRegistry.nameOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARING) != 0 || depth > MAX_SUPER_DEPTH) {
            throw LinkContext.circularSuperClass(name);
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_PREPARING);
        Object superName = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS_NAME));
        if (superName != null) {
            int superclass = superRecord((String) superName, name);
            prepareWithSupers(superclass, arrays, depth + 1);
            CodeSink.current().writeReference(cls + ObjectLayout.CLASS_SUPERCLASS, superclass);
        }
        Object[] interfaceNames = (Object[]) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACE_NAMES));
        if (interfaceNames != null && interfaceNames.length > 0) {
            int array = arrays.newInterfaceArray(interfaceNames.length);
            for (int i = 0; i < interfaceNames.length; i++) {
                int iface = superRecord((String) interfaceNames[i], name);
                prepareWithSupers(iface, arrays, depth + 1);
                CodeSink.current().writeReference(array + ObjectLayout.ARRAY_ELEMENTS + 4 * i, iface);
            }
            CodeSink.current().writeReference(cls + ObjectLayout.CLASS_INTERFACES, array);
        }
        prepare(cls);
    }

    /**
     * The record of a superclass or interface that user names: "missing
     * class" for a name no class file defined (its placeholder stays, so
     * every class above it fails alike), the stored error again for a
     * class that failed.
     */
    private static int superRecord(String superName, String user) {
        LinkContext.set(user);
        try {
            int cls = ClassRegistry.findClassForLinking(superName, false, true);
            int state = instanceSizeOf(cls);
            if (state == -3) {
                throw new Error("missing class");
            }
            if (state < 0) {
                rethrowLoadError(cls);
            }
            return cls;
        } finally {
            LinkContext.clear();
        }
    }

    /**
     * Prepares a class read from a class file; its superclass and interfaces
     * are prepared already. Raises the link errors of the checks.
     */
    public static void prepare(int cls) {
        int flags = ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_PREPARED;
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags);
        LinkContext.set(ClassRegistry.nameOf(cls));
        try {
            int superclass = MemberLookup.superclassOf(cls);
            int size;
            int depth;
            int slots;
            if ((flags & ObjectLayout.ACC_INTERFACE) == 0) {
                if (superclass == 0) {
                    // java.lang.Object itself, when the image builder links it.
                    size = ObjectLayout.HEADER_SIZE;
                    depth = 0;
                    slots = 0;
                } else {
                    int superFlags = ClassRegistry.flagsOf(superclass);
                    if (!AccessRules.isPublicOrSamePackage(superFlags, cls, superclass)
                            || (superFlags & (ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_FINAL)) != 0) {
                        throw LinkContext.incompatibleClassChange(nameForMessages(superclass));
                    }
                    size = instanceSizeOf(superclass);
                    depth = ClassHierarchy.depthOf(superclass) + 1;
                    slots = ClassHierarchy.slotCountOf(superclass);
                }
            } else {
                if (superclass == 0 || ClassHierarchy.depthOf(superclass) != 0) {
                    throw LinkContext.formatError();
                }
                // An interface has the shape of java.lang.Object (depth 1, no
                // instance fields) and numbers only its own methods.
                size = instanceSizeOf(superclass);
                depth = 1;
                slots = 0;
            }
            if (superclass != 0) {
                flags |= ClassRegistry.flagsOf(superclass)
                        & (ObjectLayout.CLASS_THROWABLE | ObjectLayout.CLASS_FINALIZABLE);
            }
            if ("java.lang.Throwable".equals(ClassRegistry.nameOf(cls))) {
                flags |= ObjectLayout.CLASS_THROWABLE; // the root of the family its subclasses inherit
            }
            if (FINALIZABLE_ROOT.equals(ClassRegistry.nameOf(cls))) {
                flags |= ObjectLayout.CLASS_FINALIZABLE; // its implementers inherit it
            }
            int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
            int count = interfaces == 0 ? 0 : Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
            for (int i = count - 1; i >= 0; i--) {
                int iface = MemberLookup.interfaceAt(interfaces, i);
                int interfaceFlags = ClassRegistry.flagsOf(iface);
                if (!AccessRules.isPublicOrSamePackage(interfaceFlags, cls, iface)
                        || (interfaceFlags & ObjectLayout.ACC_INTERFACE) == 0) {
                    throw LinkContext.incompatibleClassChange(nameForMessages(iface));
                }
                flags |= interfaceFlags & ObjectLayout.CLASS_FINALIZABLE;
            }
            size = layOutFields(cls, size);
            if ((flags & (ObjectLayout.CLASS_FINALIZABLE | ObjectLayout.ACC_INTERFACE)) == ObjectLayout.CLASS_FINALIZABLE
                    && (superclass == 0 || (ClassRegistry.flagsOf(superclass) & ObjectLayout.CLASS_FINALIZABLE) == 0)
                    && !endsWithFinalizationLink(cls, size)) {
                throw LinkContext.formatError();
            }
            slots = assignSlots(cls, flags, slots);
            if (hasNonPrivateConstructor(cls)) {
                flags |= ObjectLayout.CLASS_INSTANTIABLE;
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, size);
            Memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, slots << 16 | depth & 0xFFFF);
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags);
        } finally {
            LinkContext.clear();
        }
    }

    /** The interface whose implementers the collector finalizes. */
    private static final String FINALIZABLE_ROOT = "com.torv.vm.heap.Finalizable";
    private static final String FINALIZATION_LINK = "__nextFinalized__";
    private static final int INT_TYPE = 10;

    /**
     * Whether the class's last instance word is its int field
     * __nextFinalized__: the heap links a finalizable object through the
     * last word of the first class of its line that became finalizable.
     */
    private static boolean endsWithFinalizationLink(int cls, int size) {
        int linkName = SymbolTable.fieldNames().lookup(FINALIZATION_LINK, false);
        for (FieldInfo f = MemberLookup.fieldList(cls); f != null; f = f.next) {
            if ((f.flags & (ObjectLayout.ACC_STATIC | ObjectLayout.FIELD_INLINE_CONSTANT)) == 0
                    && f.offset == size - 4) {
                return linkName != 0 && f.nameId == linkName && f.typeId == INT_TYPE;
            }
        }
        return false;
    }

    /**
     * Gives every field its offset, in declaration order and without
     * reordering, and the static fields their storage; returns the instance
     * size. A field takes its own size in bytes and is aligned to it.
     */
    private static int layOutFields(int cls, int instanceEnd) {
        int primitiveEnd = 0;
        int references = 0;
        for (FieldInfo f = MemberLookup.fieldList(cls); f != null; f = f.next) {
            if ((f.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0) {
                continue;
            }
            boolean primitive = MemberLookup.isPrimitiveType(f.typeId);
            int size = primitive ? 1 << (f.typeId & 3) : 4;
            if ((f.flags & ObjectLayout.ACC_STATIC) == 0) {
                instanceEnd = (instanceEnd + size - 1) & -size;
                f.offset = instanceEnd;
                instanceEnd += size;
            } else if (primitive) {
                primitiveEnd = (primitiveEnd + size - 1) & -size;
                f.offset = primitiveEnd;
                primitiveEnd += size;
            } else {
                f.offset = 4 * references++;
            }
        }
        int primitiveSize = (primitiveEnd + 3) & ~3;
        CodeSink sink = CodeSink.current();
        sink.registerClass(cls);
        int primitiveBase = primitiveSize != 0 ? sink.allocPrimitiveStatics(cls, primitiveSize) : 0;
        int referenceBase = references != 0 ? sink.allocReferenceStatics(cls, references) : 0;
        for (FieldInfo f = MemberLookup.fieldList(cls); f != null; f = f.next) {
            if ((f.flags & (ObjectLayout.FIELD_INLINE_CONSTANT | ObjectLayout.ACC_STATIC)) == ObjectLayout.ACC_STATIC) {
                f.offset += MemberLookup.isPrimitiveType(f.typeId) ? primitiveBase : referenceBase;
            }
        }
        return instanceEnd;
    }

    /**
     * Gives each method its virtual slot, counting on from the superclass's
     * slots; returns the new slot count. An overriding method takes the slot
     * of the farthest ancestor it overrides, even slot 0.
     */
    private static int assignSlots(int cls, int classFlags, int slots) {
        boolean isInterface = (classFlags & ObjectLayout.ACC_INTERFACE) != 0;
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            if ((m.flags & ObjectLayout.METHOD_CONSTRUCTOR) != 0) {
                m.virtualSlot = ObjectLayout.NOT_VIRTUAL;
            } else if ((m.flags & ObjectLayout.ACC_STATIC) != 0) {
                // -1, or -(n + 1) for a static initialiser that sets n fields.
                m.virtualSlot--;
            } else if (isInterface) {
                m.virtualSlot = slots++;
                m.flags |= ObjectLayout.METHOD_DISPATCHED;
            } else {
                if (((m.flags | classFlags) & ObjectLayout.ACC_ABSTRACT) != 0) {
                    m.flags |= ObjectLayout.METHOD_DISPATCHED;
                }
                int inherited = -1;
                if ((m.flags & ObjectLayout.ACC_PRIVATE) == 0) {
                    inherited = overriddenSlot(cls, m);
                }
                if (inherited >= 0) {
                    m.virtualSlot = inherited;
                    m.flags |= ObjectLayout.METHOD_DISPATCHED;
                } else if (((m.flags | classFlags) & (ObjectLayout.ACC_PRIVATE | ObjectLayout.ACC_FINAL)) != 0) {
                    m.virtualSlot = ObjectLayout.NOT_VIRTUAL;
                } else {
                    m.virtualSlot = slots++;
                }
            }
        }
        return slots;
    }

    /** A class with a constructor that is not private may be instantiated. */
    private static boolean hasNonPrivateConstructor(int cls) {
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            if ((m.flags & (ObjectLayout.METHOD_CONSTRUCTOR | ObjectLayout.ACC_PRIVATE)) == ObjectLayout.METHOD_CONSTRUCTOR) {
                return true;
            }
        }
        return false;
    }

    /**
     * The slot of the farthest superclass method that m overrides, or -1.
     * Every method overridden must not be final; those of application
     * classes are marked as taking part in dispatch.
     */
    private static int overriddenSlot(int cls, MethodInfo m) {
        int slot = -1;
        for (int c = MemberLookup.superclassOf(cls); c != 0; c = MemberLookup.superclassOf(c)) {
            MethodInfo o = MemberLookup.declaredMethod(c, m.nameId, m.signatureId);
            if (o == null || (o.flags & ObjectLayout.ACC_STATIC) != 0 || !o.isApplicationVisible()
                    || !AccessRules.canAccess(cls, c, o.flags)) {
                continue;
            }
            if ((o.flags & ObjectLayout.ACC_FINAL) != 0) {
                throw LinkContext.incompatibleClassChange(nameForMessages(cls));
            }
            if ((ClassRegistry.flagsOf(c) & ObjectLayout.CLASS_APPLICATION) != 0) {
                o.flags |= ObjectLayout.METHOD_DISPATCHED;
            }
            slot = o.virtualSlot & 0xFFFF;
        }
        return slot;
    }

    // --- type blocks ---------------------------------------------------------

    /**
     * Writes the type block of a compiled class in a good state and points
     * its record at it (TypeBlocks). A block the sink cannot place raises
     * OutOfMemoryError.
     */
    public static void writeTypeBlock(int cls) {
        TypeBlocks.write(cls);
    }

    // --- resolution ----------------------------------------------------------

    /**
     * The class of a Class constant. A class in a good state is
     * access-checked from the pool's class; the record is kept in the entry.
     * A class still being loaded raises "class not found" unless tolerated;
     * a failed class raises its load error again.
     */
    public static int resolveClass(ConstantPool pool, int index, boolean tolerateLoading) {
        if (pool.tag(index) != ConstantPool.CLASS) {
            throw LinkContext.formatError();
        }
        int cls = pool.values[index];
        if ((cls & 1) != 0) {
            String name = pool.className(index);
            cls = ClassRegistry.findClassForLinking(name, false, true);
            if (instanceSizeOf(cls) >= 0) {
                AccessRules.checkAccess(pool.cls, cls, ClassRegistry.flagsOf(cls) & ~ObjectLayout.ACC_PRIVATE);
            }
            pool.values[index] = cls;
        }
        int state = instanceSizeOf(cls);
        if (state == -3) {
            if (!tolerateLoading) {
                throw LinkContext.classNotFound(nameForMessages(cls));
            }
        } else if (state < 0) {
            rethrowLoadError(cls);
        }
        return cls;
    }

    /** The field of a Fieldref; staticFlag is ACC_STATIC for getstatic and putstatic, else 0. */
    public static FieldInfo resolveField(ConstantPool pool, int index, int staticFlag) {
        if (pool.tag(index) != ConstantPool.FIELDREF) {
            throw LinkContext.formatError();
        }
        int reference = pool.values[index];
        int nameAndType = pool.values[reference & 0xFFFF];
        int nameId = nameAndType >>> 16;
        int typeId = (short) nameAndType;
        int cls = resolveClass(pool, reference >>> 16, false);
        FieldInfo f = MemberLookup.findField(cls, nameId, typeId);
        if (f == null || !f.isApplicationVisible()) {
            throw LinkContext.fieldNotFound(nameForMessages(cls), SymbolTable.fieldNames().getString(nameId));
        }
        if ((f.flags & ObjectLayout.ACC_STATIC) != (staticFlag & ObjectLayout.ACC_STATIC)) {
            throw LinkContext.incompatibleClassChange(nameForMessages(cls));
        }
        AccessRules.checkAccess(pool.cls, f.cls, f.flags);
        return f;
    }

    /**
     * The method of a Methodref or InterfaceMethodref for a call of a kind:
     * INVOKE_INTERFACE, INVOKE_SPECIAL or INVOKE_STATIC, or 0 for
     * invokevirtual.
     */
    public static MethodInfo resolveMethod(ConstantPool pool, int index, int kind) {
        int tag = pool.tag(index);
        if (tag != ConstantPool.METHODREF && tag != ConstantPool.INTERFACE_METHODREF) {
            throw LinkContext.formatError();
        }
        int reference = pool.values[index];
        int nameAndType = pool.values[reference & 0xFFFF];
        int nameId = nameAndType >>> 16;
        int signatureId = (short) nameAndType;
        int cls = resolveClass(pool, reference >>> 16, false);
        int classFlags = ClassRegistry.flagsOf(cls);
        boolean interfaceCall = (kind & INVOKE_INTERFACE) != 0;
        if (((classFlags & ObjectLayout.ACC_INTERFACE) != 0) != interfaceCall) {
            throw LinkContext.incompatibleClassChange(nameForMessages(cls));
        }
        int start = cls;
        if ((kind & INVOKE_SPECIAL) != 0
                && !MemberLookup.sameId(nameId, SymbolTable.methodNames().lookup("<init>", false))) {
            int superclass = MemberLookup.superclassOf(pool.cls);
            if (superclass != 0 && ClassHierarchy.isAssignable(cls, superclass)) {
                start = superclass;
            }
        }
        MethodInfo m = MemberLookup.findMethod(start, nameId, signatureId);
        if (m == null || !m.isApplicationVisible()
                || ((m.flags & ObjectLayout.METHOD_CONSTRUCTOR) != 0 && m.cls != start)) {
            throw LinkContext.methodNotFound(nameForMessages(cls), SymbolTable.methodNames().getString(nameId),
                    SignatureCodec.text(signatureId));
        }
        if ((m.flags & ObjectLayout.ACC_STATIC) != (kind & INVOKE_STATIC)) {
            throw LinkContext.incompatibleClassChange(nameForMessages(cls));
        }
        if (!interfaceCall && (m.flags & ObjectLayout.ACC_ABSTRACT) != 0
                && (classFlags & ObjectLayout.ACC_ABSTRACT) == 0) {
            throw LinkContext.abstractMethodCalled(nameForMessages(cls), SymbolTable.methodNames().getString(nameId),
                    SignatureCodec.text(signatureId));
        }
        AccessRules.checkAccess(pool.cls, m.cls, m.flags);
        return m;
    }

    /** The array class whose elements are the class of a Class constant (anewarray). */
    public static int arrayClassOf(ConstantPool pool, int index) {
        int element = resolveClass(pool, index, false);
        String name = ClassRegistry.nameOf(element);
        boolean elementIsArray = (ClassRegistry.flagsOf(element) & ObjectLayout.CLASS_ARRAY) != 0;
        int cls = ClassRegistry.findClassForLinking(elementIsArray ? "[" + name : "[L" + name + ";", false, false);
        AccessRules.checkAccess(pool.cls, cls, ClassRegistry.flagsOf(cls) & ~ObjectLayout.ACC_PRIVATE);
        return cls;
    }

    /** Raises the error a failed class was left with (NoClassDefFoundError when it has none). */
    private static void rethrowLoadError(int cls) {
        Object error = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_LOAD_ERROR));
        if (error instanceof Error) {
            throw (Error) error;
        }
        if (error instanceof RuntimeException) {
            throw (RuntimeException) error;
        }
        throw new NoClassDefFoundError();
    }

    // --- traps ---------------------------------------------------------------

    /**
     * The trap entry that compiled code calls in place of a member that
     * failed to link with this error: the NoClassDefFoundError trap for a
     * NoClassDefFoundError (or none), the Error trap for any other.
     */
    public static int trapFor(Throwable error) {
        if (error == null || error instanceof NoClassDefFoundError) {
            return TrapEntries.noClassDef();
        }
        return TrapEntries.error();
    }

    // --- class record words --------------------------------------------------

    static int instanceSizeOf(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
    }

    /** A class's name for messages; a class without one is "SystemClass" and its number. */
    public static String nameForMessages(int cls) {
        String name = ClassRegistry.nameOf(cls);
        return name != null ? name : "SystemClass" + ClassRegistry.numberOf(cls);
    }
}
