package com.torv.loader.link;

import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;

/**
 * The type blocks of linked classes: the block every instance and the class
 * record point at, with the class's ancestors, its instance size or array
 * shape, the reference-field offsets the collector scans, the dispatch table
 * of its virtual slots and its interface tables. Written through the current
 * code sink once the class is compiled, so the same steps serve compilation
 * into memory and into a compiled image. As written here (addresses grow
 * downward in the picture; tb is the address the class record and every
 * instance point at):
 *
 * <pre>
 * tb + 8 + 4s + ...     interface-table nodes, in scan order, one per interface:
 *                         +0 interface record  +4 next node or 0
 *                         +8 + 4j implementation of the interface's slot j
 * tb + 8 + 4k           code address of virtual slot k
 * tb + 4                first interface-table node, or 0
 * tb                    the class record
 * tb - 4                instance size; arrays 0x80000000 | log2 element width,
 *                       0x80000102 for references
 * tb - 8 .. tb - 20     ancestors at depths 1, 2, 3, 4 (0 beyond the depth)
 * tb - 22 .. start + 2  reference-field offsets (signed halfwords): written
 *                       upward from start + 2, the class's own first, then
 *                       each superclass's, each class's in reverse
 *                       declaration order, so that the collector's scan
 *                       down from tb - 22 meets the topmost class's fields
 *                       first, in declaration order (a Reference's referent
 *                       is always the first entry it meets)
 * start                 -(2 * number of offsets); 0 alone when there are none
 * </pre>
 *
 * The block takes 22 + 2n + 8 + 4s bytes plus the nodes; when that is not a
 * multiple of 4 it starts two spare bytes into its allocation, so that tb is
 * word aligned.
 */
final class TypeBlocks {
    /** Method flag of the compiler: the code lies in several fragments, found through the code-size word. */
    private static final int METHOD_FRAGMENTED = 0x80000;

    private TypeBlocks() {
    }

    /**
     * Writes the type block of a compiled class in a good state and points
     * its record at it. Array classes always get one; other classes only
     * when they may be instantiated and are neither interfaces nor abstract.
     * A block the sink cannot place raises OutOfMemoryError.
     */
    static void write(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        boolean array = (flags & ObjectLayout.CLASS_ARRAY) != 0;
        int shape = ObjectLayout.CLASS_INSTANTIABLE | ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT;
        if (!array && (flags & shape) != ObjectLayout.CLASS_INSTANTIABLE) {
            return;
        }
        int base = array ? objectClass() : cls;
        int references = 0;
        for (int c = base; c != 0 && MemberLookup.superclassOf(c) != 0; c = MemberLookup.superclassOf(c)) {
            references += referenceOffsets(null, c, 0);
        }
        int slots = ClassHierarchy.slotCountOf(base);
        IntList interfaces = interfaceScan(base);
        int nodes = 0;
        for (int i = 0; i < interfaces.size; i++) {
            nodes += 8 + 4 * ClassHierarchy.slotCountOf(interfaces.items[i]);
        }
        int size = 22 + 2 * references + 8 + 4 * slots + nodes;
        int spare = size % 4;
        CodeSink sink = CodeSink.current();
        int memory = sink.allocData(Memory.objectAt(cls), size + spare);
        if (memory == 0) {
            throw new OutOfMemoryError("no room for the type block of " + Linker.nameForMessages(cls) + " (" + size
                    + " bytes)");
        }
        int start = memory + spare;
        int tb = start + 22 + 2 * references;

        sink.writeHalf(start, -2 * references);
        int at = start + 2;
        for (int c = base; c != 0 && MemberLookup.superclassOf(c) != 0; c = MemberLookup.superclassOf(c)) {
            at += 2 * referenceOffsets(sink, c, at);
        }
        int depth = ClassHierarchy.depthOf(base);
        for (int d = 4; d >= 1; d--) {
            sink.writeReference(tb - 4 - 4 * d, d <= depth ? ancestorAt(base, depth, d) : 0);
        }
        sink.writeWord(tb + ObjectLayout.TB_INSTANCE_SIZE, array ? arrayShape(cls) : Linker.instanceSizeOf(base));
        sink.writeReference(tb + ObjectLayout.TB_CLASS, cls);

        int node = tb + ObjectLayout.TB_FIRST_SLOT + 4 * slots;
        writeLink(sink, tb + ObjectLayout.TB_INTERFACE_TABLE, interfaces.size != 0 ? node : 0);
        for (int s = 0; s < slots; s++) {
            writeEntry(sink, tb + ObjectLayout.TB_FIRST_SLOT + 4 * s, virtualEntry(base, s));
        }
        for (int i = 0; i < interfaces.size; i++) {
            int iface = interfaces.items[i];
            int count = ClassHierarchy.slotCountOf(iface);
            int next = node + 8 + 4 * count;
            sink.writeReference(node, iface);
            writeLink(sink, node + 4, i + 1 < interfaces.size ? next : 0);
            for (int j = 0; j < count; j++) {
                writeEntry(sink, node + 8 + 4 * j, interfaceEntry(base, iface, j));
            }
            node = next;
        }
        sink.writeCodeAddress(cls + ObjectLayout.CLASS_TYPE_BLOCK, tb, false);
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS,
                ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_TYPE_BLOCK_BUILT);
    }

    /**
     * Counts the instance reference fields a class declares and with a sink
     * writes their offsets as halfwords from at upward, the last declared
     * first (the map is read downward).
     */
    private static int referenceOffsets(CodeSink sink, int cls, int at) {
        int n = 0;
        if (MemberLookup.isImageClass(cls)) {
            int count = MemberLookup.fieldRows(cls);
            for (int i = count - 1; i >= 0; i--) {
                int row = MemberLookup.fieldRow(cls, i);
                int typeId = Memory.loadWord(row + 4) >> 16;
                if ((Memory.loadWord(row) & ObjectLayout.ACC_STATIC) == 0 && !MemberLookup.isPrimitiveType(typeId)) {
                    writeOffset(sink, cls, at + 2 * n++, Memory.loadWord(row + 8));
                }
            }
        } else {
            int total = 0;
            for (FieldInfo f = MemberLookup.fieldList(cls); f != null; f = f.next) {
                if ((f.flags & ObjectLayout.ACC_STATIC) == 0 && !MemberLookup.isPrimitiveType(f.typeId)) {
                    total++;
                }
            }
            for (FieldInfo f = MemberLookup.fieldList(cls); f != null; f = f.next) {
                if ((f.flags & ObjectLayout.ACC_STATIC) == 0 && !MemberLookup.isPrimitiveType(f.typeId)) {
                    writeOffset(sink, cls, at + 2 * (total - 1 - n++), f.offset);
                }
            }
        }
        return n;
    }

    private static void writeOffset(CodeSink sink, int cls, int at, int offset) {
        if (sink == null) {
            return;
        }
        if (offset != (short) offset) {
            throw new Error("reference field at offset " + offset + " does not fit the reference map of "
                    + Linker.nameForMessages(cls));
        }
        sink.writeHalf(at, offset);
    }

    /** The ancestor at depth d of a class at depth depth (d not above it). */
    private static int ancestorAt(int cls, int depth, int d) {
        for (int i = depth; i > d; i--) {
            cls = MemberLookup.superclassOf(cls);
        }
        return cls;
    }

    /** Type-block word -1 of an array class: the element width's log2, and 0x100 for references. */
    private static int arrayShape(int arrayClass) {
        int element = MemberLookup.superclassOf(arrayClass);
        if ((ClassRegistry.flagsOf(element) & ObjectLayout.CLASS_PRIMITIVE) == 0) {
            return ObjectLayout.TB_ARRAY | ObjectLayout.TB_ARRAY_OF_REFERENCES | 2;
        }
        int width = Linker.instanceSizeOf(element);
        int log = 0;
        while (1 << log < width) {
            log++;
        }
        return ObjectLayout.TB_ARRAY | log;
    }

    /** Node links: 0, or an address inside the block, which moves with it. */
    private static void writeLink(CodeSink sink, int at, int target) {
        if (target == 0) {
            sink.writeWord(at, 0);
        } else {
            sink.writeCodeAddress(at, target, false);
        }
    }

    /**
     * A dispatch-table entry: the method's code, or the Error trap for none
     * or an abstract one. Image code is absolute, and so is the code word of
     * a loaded method that has no code of the sink's (code size 0, not
     * fragmented); other loaded code moves with the sink's blocks.
     */
    private static void writeEntry(CodeSink sink, int at, MethodInfo m) {
        if (m == null || (m.flags & ObjectLayout.ACC_ABSTRACT) != 0) {
            sink.writeCodeAddress(at, TrapEntries.error(), true);
            return;
        }
        boolean absolute = MemberLookup.isImageClass(m.cls)
                || (m.maxLocals == 0 && (m.flags & METHOD_FRAGMENTED) == 0);
        sink.writeCodeAddress(at, m.code, absolute);
    }

    /**
     * The implementation of virtual slot s for instances of cls: the method
     * with the slot, replaced by the lowest override below its class until
     * none is left. A method applications cannot see is overridden only by
     * classes of the image (the search starts above the application classes).
     */
    static MethodInfo virtualEntry(int cls, int s) {
        MethodInfo m = MemberLookup.findBySlot(cls, s);
        if (m == null) {
            return null;
        }
        int start = m.isApplicationVisible() ? cls : firstNonApplication(cls);
        boolean replaced = true;
        while (replaced) {
            replaced = false;
            for (int c = start; c != 0 && c != m.cls; c = MemberLookup.superclassOf(c)) {
                MethodInfo candidate = MemberLookup.declaredMethod(c, m.nameId, m.signatureId);
                if (candidate != null && overrides(candidate, m)) {
                    m = candidate;
                    replaced = true;
                    break;
                }
            }
        }
        return m;
    }

    /**
     * Whether a method of a subclass overrides m. A static method never
     * does: it takes no receiver and cannot stand in a dispatch table.
     */
    private static boolean overrides(MethodInfo candidate, MethodInfo m) {
        if ((candidate.flags & (ObjectLayout.ACC_PRIVATE | ObjectLayout.ACC_STATIC)) != 0) {
            return false;
        }
        return (m.flags & (ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_PROTECTED)) != 0
                || AccessRules.samePackage(m.cls, candidate.cls);
    }

    /** The implementation of an interface's slot j: the first public instance method from cls upward. */
    static MethodInfo interfaceEntry(int cls, int iface, int j) {
        MethodInfo im = MemberLookup.declaredBySlot(iface, j);
        if (im == null) {
            return null;
        }
        int start = im.isApplicationVisible() ? cls : firstNonApplication(cls);
        for (int c = start; c != 0; c = MemberLookup.superclassOf(c)) {
            MethodInfo m = MemberLookup.declaredMethod(c, im.nameId, im.signatureId);
            if (m != null && (m.flags & (ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_STATIC)) == ObjectLayout.ACC_PUBLIC) {
                return m;
            }
        }
        return null;
    }

    /** cls or its first superclass that is not an application class. */
    private static int firstNonApplication(int cls) {
        while (cls != 0 && (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_APPLICATION) != 0) {
            cls = MemberLookup.superclassOf(cls);
        }
        return cls;
    }

    /**
     * Every interface of a class once, in the order the dispatch table
     * lists them: from the class up to java.lang.Object, each class's
     * interfaces in declaration order, each followed depth first by its
     * superinterfaces; an interface stays where the scan first reaches it.
     */
    private static IntList interfaceScan(int cls) {
        IntList list = new IntList();
        for (int c = cls; c != 0; c = MemberLookup.superclassOf(c)) {
            visitInterfaces(list, c);
        }
        return list;
    }

    private static void visitInterfaces(IntList list, int cls) {
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        int count = interfaces == 0 ? 0 : Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
        for (int i = 0; i < count; i++) {
            int iface = MemberLookup.interfaceAt(interfaces, i);
            if (!list.contains(iface)) {
                list.add(iface);
                visitInterfaces(list, iface);
            }
        }
    }

    private static int objectClass() {
        int cls = ClassRegistry.findClass("java.lang.Object", true);
        if (cls == 0) {
            throw new Error("no class java.lang.Object");
        }
        return cls;
    }

    /** A growable list of class records. */
    private static final class IntList {
        int[] items = new int[8];
        int size;

        boolean contains(int value) {
            for (int i = 0; i < size; i++) {
                if (items[i] == value) {
                    return true;
                }
            }
            return false;
        }

        void add(int value) {
            if (size == items.length) {
                int[] bigger = new int[2 * size];
                System.arraycopy(items, 0, bigger, 0, size);
                items = bigger;
            }
            items[size++] = value;
        }
    }
}
