package com.torv.loader.image;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.code.SuiteServices;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;
import java.io.OutputStream;

/**
 * The objects a compiled suite carries besides code: its strings (interned,
 * chained by intern bucket), its class records and their interface arrays,
 * one array of all its classes, its statics and its safepoint maps. While
 * the suite is compiled each such object is a symbol of the sink; at the end
 * {@link #emitObjects} writes the objects into the sink's pages, and
 * {@link #writeTo} the lists a loaded suite needs into the image's trailer.
 *
 * Emitted objects carry the header of an image object (mark 3, the hash in
 * bits 8-31): they live in code-space blocks, which the collector never
 * moves. Strings and class records get a monitor slot each, numbered on
 * from the built-in image's slots:
 *
 * <pre>
 * String, 32 bytes: header | value 0 | offset: address of the chars | count
 *                   | next string of its intern bucket | interned 1
 * array, 16 + 4n:   header (lock word 0) | length | elements
 * class, 84 bytes:  header | flags | name | superclass | interfaces | instance size
 *                   | slots and depth | type block | constructor | initialiser
 *                   | class number | state byte (0x55C00000 + k) | 0 | words 15-19: 0
 *                   | method list: a class's static main(String[]) alone, or 0
 * main, one MethodInfo: header | its fields, 0 but for the class, flags, name,
 *                   signature, code and code size
 *
 * trailer part:     strings carried here: count, then (symbol, byte length, UTF-16LE chars)
 *                   | monitor count | primitive statics size | reference statics size
 *                   | state bytes | intern heads: count, symbols | maps: count, addresses
 *                   | class array address | 0
 * </pre>
 *
 * The class array holds each class at index ~number, null in the gaps, so
 * that it becomes the registry's table of loaded classes as it is.
 */
public final class ImageLinker {
    /** Elements of an array that one image page holds. */
    static final int MAX_ARRAY = (PagedCodeSink.PAGE_SIZE - ObjectLayout.ARRAY_ELEMENTS) / 4;
    private static final int STRING_SIZE = 32;
    /** Largest intern table an image may name. */
    private static final int MAX_INTERN_BUCKETS = 1 << 16;
    /** Monitor slots beyond the built-in image's that an image may ask for. */
    private static final int MAX_MONITORS = 1 << 20;
    private static final String MAIN_DESCRIPTOR = "([Ljava.lang.String;)V";

    int objectCount;
    int classCount;
    Object[] objects = new Object[256];
    int[] numbers = new int[256];
    /** Identity-hash buckets over objects: index + 1 of the newest, chained through chain. */
    private int[] buckets = new int[256];
    private int[] chain = new int[256];
    int monitorCounter;
    int[] internHeads;
    int trailerStringCount;
    int[] trailerStrings;
    int classArray;
    int initStateCursor;
    int primitiveStaticsSize;
    int referenceStaticsSize;
    int initStatesSize;
    Object primitiveStatics;
    Object referenceStatics;
    Object initStates;
    int[] maps = new int[32];
    int mapCount;
    final CodeSink sink;
    private int classTypeBlock;

    ImageLinker(CodeSink sink) {
        this.sink = sink;
    }

    SuiteServices services() {
        return SuiteServices.current();
    }

    // --- registering ---------------------------------------------------------

    /**
     * Takes a class of the suite, with its name, superclass and interfaces
     * first; classes of the built-in image and placeholders are not the
     * suite's.
     */
    public void registerClass(int cls) {
        if (cls == 0 || Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) == -3
                || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_APPLICATION) == 0
                || indexOf(Memory.objectAt(cls)) >= 0) {
            return;
        }
        int name = Memory.loadWord(cls + ObjectLayout.CLASS_NAME);
        if (name != 0 && !services().isImageString(name)) {
            symbolFor(name);
        }
        registerClass(Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS));
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        if (interfaces != 0) {
            int n = Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
            for (int i = 0; i < n; i++) {
                registerClass(Memory.loadWord(interfaces + ObjectLayout.ARRAY_ELEMENTS + 4 * i));
            }
        }
        symbolFor(cls);
    }

    /** Whether the object at address is a class record (its type is java.lang.Class). */
    boolean isClassRecord(int object) {
        if (classTypeBlock == 0) {
            classTypeBlock = typeBlockOf("java.lang.Class");
        }
        return Memory.loadWord(object + ObjectLayout.TYPE_BLOCK) == classTypeBlock;
    }

    /** The symbol of a String or class record of the suite, registered on first use. */
    public int symbolFor(int address) {
        Object object = Memory.objectAt(address);
        int i = indexOf(object);
        if (i >= 0) {
            return numbers[i];
        }
        if (objectCount == objects.length) {
            objects = PagedCodeSink.grown(objects, 2 * objectCount);
            numbers = PagedCodeSink.grown(numbers, 2 * objectCount);
            chain = PagedCodeSink.grown(chain, 2 * objectCount);
            rehash(4 * objectCount);
        }
        i = objectCount++;
        objects[i] = object;
        numbers[i] = sink.newSymbol();
        link(i);
        if (!(object instanceof String)) {
            classCount++;
        }
        return numbers[i];
    }

    /** Registered objects. */
    public int objectCount() {
        return objectCount;
    }

    private int indexOf(Object object) {
        for (int i = buckets[bucket(object, buckets.length)] - 1; i >= 0; i = chain[i] - 1) {
            if (objects[i] == object) {
                return i;
            }
        }
        return -1;
    }

    private void link(int i) {
        int b = bucket(objects[i], buckets.length);
        chain[i] = buckets[b];
        buckets[b] = i + 1;
    }

    private void rehash(int size) {
        buckets = new int[size];
        for (int i = 0; i < objectCount; i++) {
            link(i);
        }
    }

    private static int bucket(Object object, int size) {
        return System.identityHashCode(object) & (size - 1);
    }

    public void addMap(int table) {
        if (mapCount == maps.length) {
            maps = PagedCodeSink.grown(maps, mapCount + 32);
        }
        maps[mapCount++] = table;
    }

    // --- statics -------------------------------------------------------------

    public Object primitiveStatics() {
        if (primitiveStatics == null) {
            primitiveStatics = pinned(services().newPinnedBytes(primitiveStaticsSize));
        }
        return primitiveStatics;
    }

    public Object referenceStatics() {
        if (referenceStatics == null) {
            referenceStatics = pinned(services().newPinnedObjects(referenceStaticsSize / 4));
        }
        return referenceStatics;
    }

    public Object initStates() {
        if (initStates == null) {
            initStates = pinned(services().newPinnedBytes(initStatesSize));
        }
        return initStates;
    }

    private static Object pinned(Object array) {
        if (array == null) {
            throw new OutOfMemoryError();
        }
        return array;
    }

    // --- writing objects -----------------------------------------------------

    /** Writes every registered object into the sink and defines its symbol; once, at the end. */
    public void emitObjects() {
        SuiteServices services = services();
        trailerStrings = new int[objectCount];
        monitorCounter = services.imageMonitorSlots();
        initStateCursor = sink.allocInitStates(classCount);
        internHeads = new int[services.internTableLength()];
        int arrayLength = 0;
        for (int i = 0; i < objectCount; i++) {
            if (!(objects[i] instanceof String)) {
                int number = ClassRegistry.numberOf(Memory.addressOf(objects[i]));
                if (number >= 0) {
                    throw new Error("a suite class without a loaded-class number");
                }
                if (~number >= arrayLength) {
                    arrayLength = ~number + 1;
                }
            }
        }
        if (arrayLength > MAX_ARRAY) {
            throw new Error("more than " + MAX_ARRAY + " classes in one suite");
        }
        int[] classSymbols = new int[arrayLength];
        classCount = 0;
        int stringType = typeBlockOf("java.lang.String");
        for (int i = 0; i < objectCount; i++) {
            Object object = objects[i];
            int at;
            if (object instanceof String) {
                at = emitString(i, (String) object, stringType);
            } else {
                int cls = Memory.addressOf(object);
                at = emitClass(cls);
                classSymbols[~ClassRegistry.numberOf(cls)] = numbers[i];
            }
            sink.defineSymbol(numbers[i], at);
        }
        int classArrayType = ClassRegistry.findClass("[Ljava.lang.Class;", true) != 0
                ? typeBlockOf("[Ljava.lang.Class;") : typeBlockOf("[Ljava.lang.Object;");
        classArray = newArray(classArrayType, arrayLength);
        for (int i = 0; i < arrayLength; i++) {
            int element = classArray + ObjectLayout.ARRAY_ELEMENTS + 4 * i;
            if (classSymbols[i] != 0) {
                sink.referenceSymbol(element, classSymbols[i]);
            } else {
                sink.writeWord(element, 0);
            }
        }
    }

    private int emitString(int index, String s, int type) {
        int count = s.length();
        int chars = sink.allocData(null, 2 * count);
        int charsSymbol = 0;
        if (chars == 0) {
            charsSymbol = sink.newSymbol();
            trailerStrings[index] = charsSymbol;
            trailerStringCount++;
        } else {
            for (int j = 0; j < count; j++) {
                sink.writeData(chars + 2 * j, s.charAt(j), 2);
            }
        }
        int string = allocData(STRING_SIZE);
        header(string, type, 0, true);
        sink.writeWord(string + ObjectLayout.STRING_VALUE, 0);
        if (charsSymbol != 0) {
            sink.referenceSymbol(string + ObjectLayout.STRING_OFFSET, charsSymbol);
        } else {
            sink.writeCodeAddress(string + ObjectLayout.STRING_OFFSET, chars, false);
        }
        sink.writeWord(string + ObjectLayout.STRING_COUNT, count);
        int bucket = s.hashCode() & (internHeads.length - 1);
        if (internHeads[bucket] != 0) {
            sink.referenceSymbol(string + ObjectLayout.STRING_NEXT, internHeads[bucket]);
        } else {
            sink.writeWord(string + ObjectLayout.STRING_NEXT, 0);
        }
        internHeads[bucket] = numbers[index];
        sink.writeWord(string + ObjectLayout.STRING_INTERNED, 1);
        return string;
    }

    private int emitClass(int cls) {
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        int interfaceArray = 0;
        if (interfaces != 0) {
            int n = Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
            interfaceArray = newArray(Memory.loadWord(interfaces + ObjectLayout.TYPE_BLOCK), n);
            for (int i = 0; i < n; i++) {
                sink.writeReference(interfaceArray + ObjectLayout.ARRAY_ELEMENTS + 4 * i,
                        Memory.loadWord(interfaces + ObjectLayout.ARRAY_ELEMENTS + 4 * i));
            }
        }
        int record = allocData(ObjectLayout.CLASS_RECORD_SIZE);
        header(record, Memory.loadWord(cls + ObjectLayout.TYPE_BLOCK), services().identityHash(cls), true);
        sink.writeWord(record + ObjectLayout.CLASS_FLAGS, Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS));
        sink.writeReference(record + ObjectLayout.CLASS_NAME, Memory.loadWord(cls + ObjectLayout.CLASS_NAME));
        sink.writeReference(record + ObjectLayout.CLASS_SUPERCLASS,
                Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS));
        if (interfaceArray != 0) {
            sink.writeCodeAddress(record + ObjectLayout.CLASS_INTERFACES, interfaceArray, false);
        } else {
            sink.writeWord(record + ObjectLayout.CLASS_INTERFACES, 0);
        }
        int size = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        sink.writeWord(record + ObjectLayout.CLASS_INSTANCE_SIZE, size);
        boolean array = size < 0;
        sink.writeWord(record + ObjectLayout.CLASS_VTABLE_INFO,
                array ? 0 : Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO));
        codeReference(record + ObjectLayout.CLASS_TYPE_BLOCK, array ? 0 : Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        codeReference(record + ObjectLayout.CLASS_CONSTRUCTOR,
                array ? 0 : Memory.loadWord(cls + ObjectLayout.CLASS_CONSTRUCTOR));
        codeReference(record + ObjectLayout.CLASS_STATIC_INITIALIZER,
                array ? 0 : Memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER));
        sink.writeWord(record + ObjectLayout.CLASS_INDEX, Memory.loadWord(cls + ObjectLayout.CLASS_INDEX) & 0xFFFF);
        sink.writeStaticAddress(record + ObjectLayout.CLASS_INIT_STATE, initStateCursor + classCount++);
        // Entry counts and the six words of loaded classes stay 0: nothing of them travels,
        // except a method list holding main alone, by which a launcher starts the class.
        for (int offset = ObjectLayout.CLASS_ENTRY_COUNTS; offset < ObjectLayout.CLASS_RECORD_SIZE; offset += 4) {
            sink.writeWord(record + offset, 0);
        }
        int main = array ? 0 : emitMain(cls, record);
        if (main != 0) {
            sink.writeCodeAddress(record + ObjectLayout.CLASS_METHOD_LIST, main, false);
        }
        return record;
    }

    /**
     * The record of the class's static main(String[]) as a method list of one
     * element (class, flags, name and signature, code and code size), or 0
     * when the class declares none. Its name and signature are the built-in
     * image's (its start-up class has a main), so the ids hold in the
     * process that loads the image; a compiled suite keeps no other method
     * rows, so only main can be found by name there.
     */
    private int emitMain(int cls, int record) {
        // Matched by text, which takes no new symbol or class while objects are emitted.
        MethodInfo m = MemberLookup.methodList(cls);
        while (m != null && !("main".equals(m.getName()) && MAIN_DESCRIPTOR.equals(SignatureCodec.text(m.signatureId)))) {
            m = m.next;
        }
        if (m == null || (m.flags & ObjectLayout.ACC_STATIC) == 0 || m.code == 0 || m.bytecode != null) {
            return 0;
        }
        int infoClass = ClassRegistry.findClass("com.torv.vm.classes.MethodInfo", true);
        if (infoClass == 0) {
            return 0;
        }
        int size = Memory.loadWord(infoClass + ObjectLayout.CLASS_INSTANCE_SIZE);
        int at = allocData(size);
        header(at, Memory.loadWord(infoClass + ObjectLayout.CLASS_TYPE_BLOCK), 0, false);
        for (int offset = ObjectLayout.LOCK_WORD + 4; offset < size; offset += 4) {
            sink.writeWord(at + offset, 0);
        }
        sink.writeCodeAddress(at + fieldOffset(infoClass, "cls"), record, false);
        sink.writeWord(at + fieldOffset(infoClass, "flags"), m.flags);
        sink.writeWord(at + fieldOffset(infoClass, "nameId"), m.nameId);
        sink.writeWord(at + fieldOffset(infoClass, "signatureId"), m.signatureId);
        codeReference(at + fieldOffset(infoClass, "code"), m.code);
        // A compiled method's code size, which stack traces read.
        sink.writeWord(at + fieldOffset(infoClass, "maxLocals"), m.maxLocals);
        return at;
    }

    private static int fieldOffset(int cls, String name) {
        int offset = MemberLookup.declaredInstanceFieldOffset(cls, name);
        if (offset < 0) {
            throw new Error("no field " + name + " in a method record");
        }
        return offset;
    }

    /** Code addresses move with the suite, except the traps of the built-in image. */
    private void codeReference(int at, int value) {
        if (value == 0 || TrapEntries.isTrap(value)) {
            sink.writeWord(at, value);
        } else {
            sink.writeCodeAddress(at, value, false);
        }
    }

    private int newArray(int type, int length) {
        if (length > MAX_ARRAY) {
            throw new Error("an array of " + length + " elements does not fit in a page");
        }
        int array = allocData(ObjectLayout.ARRAY_ELEMENTS + 4 * length);
        header(array, type, 0, false);
        sink.writeWord(array + ObjectLayout.ARRAY_LENGTH, length);
        return array;
    }

    private void header(int at, int typeBlock, int hash, boolean monitor) {
        if (sink instanceof PagedCodeSink && ((PagedCodeSink) sink).isVirtual(typeBlock)) {
            sink.writeCodeAddress(at + ObjectLayout.TYPE_BLOCK, typeBlock, false);
        } else {
            sink.writeWord(at + ObjectLayout.TYPE_BLOCK, typeBlock);
        }
        sink.writeWord(at + ObjectLayout.HEADER_WORD, hash << 8 | ObjectLayout.MARK_IMAGE);
        sink.writeWord(at + ObjectLayout.LOCK_WORD, monitor ? 2 * monitorCounter++ + 1 : 0);
    }

    private int allocData(int size) {
        int at = sink.allocData(null, size);
        if (at == 0) {
            throw new ImageFullError("no room for a suite object");
        }
        return at;
    }

    private static int typeBlockOf(String name) {
        int cls = ClassRegistry.findClass(name, true);
        if (cls == 0) {
            throw new Error("no class " + name);
        }
        return Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
    }

    // --- the trailer ---------------------------------------------------------

    /** The linker's part of the trailer. */
    public void writeTo(OutputStream out) throws IOException {
        FileImageSink.writeInt(out, trailerStringCount);
        for (int i = 0; i < objectCount; i++) {
            if (trailerStrings[i] == 0) {
                continue;
            }
            String s = (String) objects[i];
            FileImageSink.writeInt(out, trailerStrings[i]);
            FileImageSink.writeInt(out, 2 * s.length());
            byte[] chars = new byte[2 * s.length()];
            for (int j = 0; j < s.length(); j++) {
                chars[2 * j] = (byte) s.charAt(j);
                chars[2 * j + 1] = (byte) (s.charAt(j) >> 8);
            }
            out.write(chars, 0, chars.length);
        }
        FileImageSink.writeInt(out, monitorCounter);
        FileImageSink.writeInt(out, primitiveStaticsSize);
        FileImageSink.writeInt(out, referenceStaticsSize);
        FileImageSink.writeInt(out, initStatesSize);
        FileImageSink.writeInt(out, internHeads.length);
        for (int i = 0; i < internHeads.length; i++) {
            FileImageSink.writeInt(out, internHeads[i]);
        }
        FileImageSink.writeInt(out, mapCount);
        for (int i = 0; i < mapCount; i++) {
            FileImageSink.writeInt(out, maps[i]);
        }
        FileImageSink.writeInt(out, classArray);
        FileImageSink.writeInt(out, 0);
    }

    /**
     * Reads the linker's part of a trailer: strings carried there are
     * loaded into pinned arrays and their symbols defined; every count, size,
     * symbol number and address is checked before it is used.
     */
    static ImageLinker read(ImageBytes in, CompiledImageReader reader) throws ImageFormatException {
        SuiteServices services = SuiteServices.current();
        ImageLinker linker = new ImageLinker(null);
        int strings = in.readCount(8, "trailer string");
        linker.objects = new Object[strings + 3];
        for (int i = 0; i < strings; i++) {
            int symbol = reader.checkedSymbol(in.readInt());
            int length = in.readInt();
            if (length < 0 || (length & 1) != 0 || length > in.remaining()) {
                throw ImageFormatException.damaged("bad trailer string length " + length);
            }
            Object chars = pinned(services.newPinnedBytes(length));
            int address = Memory.addressOf(chars) + ObjectLayout.ARRAY_ELEMENTS;
            for (int j = 0; j < length; j++) {
                Memory.storeByte(address + j, in.bytes[in.position + j]);
            }
            in.position += length;
            reader.defineSymbol(symbol, address);
            linker.objects[i] = chars;
        }
        linker.monitorCounter = in.readInt();
        int extra = linker.monitorCounter - services.imageMonitorSlots();
        if (extra < 0 || extra > MAX_MONITORS) {
            throw ImageFormatException.damaged("bad monitor count " + linker.monitorCounter);
        }
        linker.primitiveStaticsSize = size(in.readInt(), 4, "primitive statics");
        linker.referenceStaticsSize = size(in.readInt(), 4, "reference statics");
        linker.initStatesSize = size(in.readInt(), 1, "class states");
        linker.objects[strings] = linker.primitiveStatics();
        linker.objects[strings + 1] = linker.referenceStatics();
        linker.objects[strings + 2] = linker.initStates();
        int buckets = in.readCount(4, "intern bucket");
        if (buckets == 0 || buckets > MAX_INTERN_BUCKETS || (buckets & (buckets - 1)) != 0) {
            throw ImageFormatException.damaged("bad intern table length " + buckets);
        }
        linker.internHeads = new int[buckets];
        for (int i = 0; i < buckets; i++) {
            int symbol = in.readInt();
            linker.internHeads[i] = symbol == 0 ? 0 : reader.symbolValue(reader.checkedSymbol(symbol));
        }
        linker.mapCount = in.readCount(4, "map");
        linker.maps = new int[linker.mapCount];
        for (int i = 0; i < linker.mapCount; i++) {
            linker.maps[i] = reader.checkedAddress(in.readInt(), 20);
        }
        linker.classArray = reader.checkedAddress(in.readInt(), ObjectLayout.ARRAY_ELEMENTS);
        if (in.readInt() != 0 || in.remaining() != 0) {
            throw ImageFormatException.damaged("trailer does not end where it should");
        }
        return linker;
    }

    private static int size(int value, int unit, String what) throws ImageFormatException {
        if (value < 0 || value > PagedCodeSink.REGION_SIZE || value % unit != 0) {
            throw ImageFormatException.damaged("bad " + what + " size " + value);
        }
        return value;
    }

    /** The memory sink's suite: heads and addresses settled through the sink, then made live. */
    void installInMemory(ImageResolver resolver, CodeSpace space) {
        for (int i = 0; i < internHeads.length; i++) {
            internHeads[i] = internHeads[i] == 0 ? 0 : resolver.symbolValue(internHeads[i]);
        }
        for (int i = 0; i < mapCount; i++) {
            maps[i] = resolver.translate(maps[i]);
        }
        classArray = resolver.translate(classArray);
        objects = new Object[] {primitiveStatics(), referenceStatics(), initStates()};
        install(space);
    }

    /**
     * Makes the suite live: monitors, intern table, maps and code domain
     * through the VM, and the class array as the registry's loaded classes.
     */
    void install(CodeSpace space) {
        int length = Memory.loadWord(classArray + ObjectLayout.ARRAY_LENGTH);
        Object[] classes = new Object[length];
        for (int i = 0; i < length; i++) {
            classes[i] = Memory.objectAt(Memory.loadWord(classArray + ObjectLayout.ARRAY_ELEMENTS + 4 * i));
        }
        services().installSuite(monitorCounter - services().imageMonitorSlots(), internHeads, maps, mapCount, objects,
                space);
        ClassRegistry.installLoadedClasses(classes);
    }
}
