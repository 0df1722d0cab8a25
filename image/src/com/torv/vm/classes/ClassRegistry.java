package com.torv.vm.classes;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * The table of every class the runtime knows: the image classes (numbers 16
 * and up, in the image's class list) and the classes loaded at run time
 * (numbers -1, -2, ..., -32 skipped). Class records are addressed as ints;
 * the loaded table keeps them reachable as objects.
 *
 * Names are compared with equals: every name a record holds is interned, so
 * this finds exactly the classes an identity test would. Lookups by name go
 * through two hash indexes (open addressing over the name's hashCode), one
 * over the image table, made once classes are loaded, and one over the
 * loaded table, kept with it; a read that names thousands of classes stays
 * linear. Before any class is loaded, the image table is walked.
 * While the image itself is built its records are still being named, so
 * the builder's lookups walk the image table instead.
 */
public final class ClassRegistry {
    private static int imageTable;
    private static Object[] loadedTable;
    private static int nextNumber;
    /** Where new records go; null places none. */
    private static ClassSpace space;
    /** Image table index + 1 by name hash, 0 for an empty slot; null until classes are loaded. */
    private static char[] imageIndex;
    /** Loaded table index + 1 by name hash; null while there is no loaded table. */
    // The name index of the loaded table; null when the table changed as a
    // whole (grown, rolled back, installed), refilled at the next lookup.
    private static int[] loadedIndex;
    /** The loaded-class numbers stop here: -32768 is never given out. */
    private static final int LAST_NUMBER = -32767;
    /**
     * The running suite's class and resource source (a com.torv.vm.ClassSource),
     * or null. Held as an Object: the registry sits below the archive reader
     * that the source stands on.
     */
    private static Object classSource;

    /** Sets where new class records are placed and linking names are looked up (null: nowhere). */
    public static void setSpace(ClassSpace classSpace) {
        space = classSpace;
    }

    /** Sets the running suite's class and resource source (null while no suite runs). */
    public static void setClassSource(Object source) {
        classSource = source;
    }

    public static Object getClassSource() {
        return classSource;
    }

    /** Whether new records (placeholders, array classes) can be made now. */
    public static boolean canMakeClasses() {
        return space != null;
    }

    /** A class for linking by name, through the space in use. */
    public static int lookupClass(String name) {
        return space != null ? space.lookupClass(name) : findClassForLinking(name, false, true);
    }

    /** Stores a reference into a record, through the space in use (which may track references). */
    static void storeReference(int address, int objectAddress) {
        if (space != null) {
            space.writeReference(address, objectAddress);
        } else {
            Memory.storeWord(address, objectAddress);
        }
    }

    /** Takes the image's class list (a Class[] in class-number order). */
    public static void initClassTable(int classList) {
        imageTable = classList;
        imageIndex = null;
        // The codec caches the numbers of a few classes of the table.
        SignatureCodec.resetClassNumbers();
    }

    /** Forgets every loaded class; numbering starts again at -1. */
    public static void clearLoadedClasses() {
        loadedTable = null;
        loadedIndex = null;
        nextNumber = 0;
    }

    /** The number the next registration gets (0 before the first). */
    public static int nextNumber() {
        return nextNumber;
    }

    /**
     * Gives back the numbers registered since mark (a value of nextNumber()):
     * what a class that failed to read made for itself (placeholders of the
     * names it alone used) leaves the table, so that a class naming
     * thousands of types cannot use the numbers up for the classes after it.
     */
    public static void releaseSince(int mark) {
        if (loadedTable == null || mark == 0 || mark <= nextNumber) {
            return;
        }
        for (int number = mark; number > nextNumber; number--) {
            if (number != -32) {
                loadedTable[~number] = null;
            }
        }
        nextNumber = mark;
        loadedIndex = null;
    }

    public static int imageClassCount() {
        return imageTable == 0 ? 0 : Memory.loadWord(imageTable + ObjectLayout.ARRAY_LENGTH);
    }

    public static int imageClass(int index) {
        return Memory.loadWord(imageTable + ObjectLayout.ARRAY_ELEMENTS + 4 * index);
    }

    /** Gives a record its name and the next loaded-class number. */
    public static void register(int cls, String name) {
        Memory.storeWord(cls + ObjectLayout.CLASS_NAME, Memory.addressOf(name));
        if (loadedTable == null) {
            nextNumber = -1;
            loadedTable = new Object[32];
            loadedIndex = null;
        } else if (~nextNumber >= loadedTable.length) {
            Object[] bigger = new Object[loadedTable.length * 2];
            System.arraycopy(loadedTable, 0, bigger, 0, loadedTable.length);
            loadedTable = bigger;
            loadedIndex = null;
        }
        if (nextNumber < LAST_NUMBER) {
            // Nothing changes: the suite that filled the table fails, the loader's reset starts the next at -1.
            throw new Error("class table full: " + name);
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_INDEX, nextNumber & 0xFFFF);
        loadedTable[~nextNumber] = Memory.objectAt(cls);
        if (loadedIndex != null) {
            addToIndex(loadedIndex, ~nextNumber, name);
        }
        nextNumber--;
        if (nextNumber == -32) {
            nextNumber--;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, -3);
    }

    /**
     * Makes table the loaded classes, the element at index i the class of
     * number ~i (null where no class has that number, as for -32); numbers
     * go on after the table, and -32 is never given out.
     */
    public static void installLoadedClasses(Object[] table) {
        Object[] copy = new Object[table.length < 32 ? 32 : table.length];
        System.arraycopy(table, 0, copy, 0, table.length);
        loadedTable = copy;
        loadedIndex = null;
        nextNumber = ~table.length;
        if (nextNumber == -32) {
            nextNumber--;
        }
    }

    /** The class of a number, or 0. */
    public static int getClassById(int number) {
        if (number < 0) {
            int index = ~number;
            if (loadedTable == null || index >= loadedTable.length) {
                return 0;
            }
            return Memory.addressOf(loadedTable[index]);
        }
        int index = number - 16;
        if (index < 0 || index >= imageClassCount()) {
            return 0;
        }
        return imageClass(index);
    }

    /** Class number of a record (signed 16 bits). */
    public static int numberOf(int cls) {
        return (short) Memory.loadWord(cls + ObjectLayout.CLASS_INDEX);
    }

    public static int flagsOf(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS);
    }

    public static String nameOf(int cls) {
        return (String) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_NAME));
    }

    /** The class of a name, image classes first; 0 when none. */
    public static int findClass(String name, boolean anyVisibility) {
        int cls = findImageClass(name, anyVisibility);
        if (cls != 0 || loadedTable == null) {
            return cls;
        }
        if (loadedIndex == null) {
            rebuildLoadedIndex(loadedTable.length);
        }
        int[] index = loadedIndex;
        int mask = index.length - 1;
        for (int slot = name.hashCode() & mask; index[slot] != 0; slot = (slot + 1) & mask) {
            Object entry = loadedTable[index[slot] - 1];
            if (entry != null && name.equals(nameOf(Memory.addressOf(entry)))) {
                return Memory.addressOf(entry);
            }
        }
        return 0;
    }

    /** The first image class of a name that is not primitive (and visible, unless any visibility); 0 when none. */
    private static int findImageClass(String name, boolean anyVisibility) {
        // Until a class is loaded (and always in the builder) the walk costs
        // no heap; the index is made for the reads of class files.
        if (loadedTable == null || space != null && space.isImage()) {
            int count = imageClassCount();
            for (int i = 0; i < count; i++) {
                int cls = imageClass(i);
                if (isImageMatch(cls, name, anyVisibility)) {
                    return cls;
                }
            }
            return 0;
        }
        char[] index = imageIndex;
        if (index == null) {
            index = buildImageIndex();
        }
        int mask = index.length - 1;
        // Slots of one name are met in image-table order, so the first match is the walk's.
        for (int slot = name.hashCode() & mask; index[slot] != 0; slot = (slot + 1) & mask) {
            int cls = imageClass(index[slot] - 1);
            if (isImageMatch(cls, name, anyVisibility)) {
                return cls;
            }
        }
        return 0;
    }

    private static boolean isImageMatch(int cls, String name, boolean anyVisibility) {
        return (flagsOf(cls) & ObjectLayout.CLASS_PRIMITIVE) == 0 && name.equals(nameOf(cls))
                && (anyVisibility || isVisible(cls));
    }

    private static char[] buildImageIndex() {
        int count = imageClassCount();
        // At most 0.8 full; the image has fewer than 65535 classes.
        int size = 64;
        while (4 * size < 5 * count) {
            size *= 2;
        }
        char[] index = new char[size];
        int mask = size - 1;
        for (int i = 0; i < count; i++) {
            String name = nameOf(imageClass(i));
            if (name != null) {
                int slot = name.hashCode() & mask;
                while (index[slot] != 0) {
                    slot = (slot + 1) & mask;
                }
                index[slot] = (char) (i + 1);
            }
        }
        imageIndex = index;
        return index;
    }

    /** A power of two at least twice count (and at least 64): the index stays at most half full. */
    private static int tableSizeFor(int count) {
        int size = 64;
        while (size < 2 * count) {
            size *= 2;
        }
        return size;
    }

    private static void addToIndex(int[] index, int position, String name) {
        int mask = index.length - 1;
        int slot = name.hashCode() & mask;
        while (index[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        index[slot] = position + 1;
    }

    /** The loaded index for a loaded table of this length, refilled from the table. */
    private static void rebuildLoadedIndex(int tableLength) {
        loadedIndex = new int[tableSizeFor(tableLength)];
        if (loadedTable == null) {
            return;
        }
        for (int i = 0; i < loadedTable.length; i++) {
            Object entry = loadedTable[i];
            if (entry != null) {
                addToIndex(loadedIndex, i, nameOf(Memory.addressOf(entry)));
            }
        }
    }

    /** A linked class of this name; failed loads give 0 or NoClassDefFoundError. */
    public static int findLoadedClass(String name, boolean nullOnFailure) {
        int cls = findClass(name, true);
        if (cls == 0) {
            return 0;
        }
        int size = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        if (size < 0 && size != -3) {
            if (nullOnFailure) {
                return 0;
            }
            throw new NoClassDefFoundError();
        }
        return (flagsOf(cls) & ObjectLayout.CLASS_LINKED) != 0 ? cls : 0;
    }

    /** A class applications may see (placeholders and classes still loading included). */
    public static int findVisibleClass(String name) {
        int cls = findClass(name, false);
        if (cls == 0) {
            return 0;
        }
        int size = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        if (size < 0 && size != -3) {
            throw loadErrorOf(cls);
        }
        return isVisible(cls) ? cls : 0;
    }

    /**
     * The lookup of the reader, the linker, the verifier and the compiler:
     * array classes are made on demand and, with create, unknown names get a
     * placeholder record.
     */
    public static int findClassForLinking(String name, boolean quiet, boolean create) {
        int cls = quiet ? findLoadedClass(name, false) : findVisibleClass(name);
        if (cls == 0 && name.length() > 0 && name.charAt(0) == '[') {
            cls = arrayClass(name, quiet, create);
        } else if (cls == 0 && create) {
            cls = newClassRecord();
            register(cls, name.intern());
        }
        if (cls == 0 && !quiet) {
            throw new NoClassDefFoundError("class not found: " + name + LinkContext.text());
        }
        return cls;
    }

    /** The visibility rule for applications. */
    public static boolean isVisible(int cls) {
        // The runtime's own classes, linked into the image, see each other.
        if (space != null && space.isImage()) {
            return true;
        }
        int flags = flagsOf(cls);
        while ((flags & ObjectLayout.CLASS_ARRAY) != 0) {
            cls = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
            flags = flagsOf(cls);
        }
        return (flags & (ObjectLayout.CLASS_APPLICATION | ObjectLayout.CLASS_API)) != 0 || numberOf(cls) < 0;
    }

    private static int arrayClass(String name, boolean quiet, boolean create) {
        if (name.length() == 1) {
            return 0;
        }
        int element;
        char kind = name.charAt(1);
        if (kind == 'L') {
            if (!name.endsWith(";")) {
                throw LinkContext.formatError();
            }
            element = findClassForLinking(name.substring(2, name.length() - 1).intern(), quiet, create);
        } else if (kind == '[') {
            element = findClassForLinking(name.substring(1), quiet, create);
        } else if ("ZBSCIJFD".indexOf(kind) >= 0 && name.length() == 2) {
            element = primitiveClass(kind);
        } else {
            throw LinkContext.formatError();
        }
        if (element == 0) {
            return 0;
        }
        int cls = newClassRecord();
        register(cls, name.intern());
        int elementSize = Memory.loadWord(element + ObjectLayout.CLASS_INSTANCE_SIZE);
        int objectSlots = Memory.loadWord(findClass("java.lang.Object", true) + ObjectLayout.CLASS_VTABLE_INFO) >>> 16;
        SyntheticClasses.initArray(cls, element, objectSlots, elementSize == SyntheticClasses.PENDING_SIZE);
        SyntheticClasses.setArrayFlags(cls, SyntheticClasses.LOADED_ARRAY_FLAGS);
        return cls;
    }

    /** The image's primitive class for a descriptor character: the element class of its array class. */
    public static int primitiveClass(char descriptor) {
        int array = findClass("[" + descriptor, true);
        return array == 0 ? 0 : Memory.loadWord(array + ObjectLayout.CLASS_SUPERCLASS);
    }

    /** The array class of a newarray type code, 4 (boolean) to 11 (long). */
    public static int primitiveArrayClass(int code) {
        if (code < 4 || code > 11) {
            throw LinkContext.formatError();
        }
        return ClassRegistry.findClassForLinking("[" + "ZCFDBSIJ".charAt(code - 4), false, false);
    }

    /** A new, zeroed, never-moving class record whose type is java.lang.Class. */
    private static int newClassRecord() {
        if (space == null) {
            throw new Error("no code space");
        }
        int cls = space.allocClassRecord();
        if (cls == 0) {
            throw new OutOfMemoryError();
        }
        int classClass = findClass("java.lang.Class", true);
        Memory.storeWord(cls + ObjectLayout.TYPE_BLOCK, Memory.loadWord(classClass + ObjectLayout.CLASS_TYPE_BLOCK));
        // The header and lock words are the space's: a heap record keeps its pin count there.
        for (int offset = ObjectLayout.FIRST_FIELD; offset < ObjectLayout.CLASS_RECORD_SIZE; offset += 4) {
            Memory.storeWord(cls + offset, 0);
        }
        return cls;
    }

    private static Error loadErrorOf(int cls) {
        Object error = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_LOAD_ERROR));
        return error instanceof Error ? (Error) error : new NoClassDefFoundError();
    }

    private ClassRegistry() {
    }
}
