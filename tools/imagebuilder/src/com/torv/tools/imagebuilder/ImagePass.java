package com.torv.tools.imagebuilder;

import com.torv.vm.classes.ClassRegistry;
import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.Compiler;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.HostMemory;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.loader.link.Linker;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.classes.SymbolTable;
import com.torv.loader.compiler.TrapEntries;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * One pass of the image build: class records for every image class, the
 * shared reader and linker over them, rows, type blocks, the image's arrays
 * and tables, and the header. The first pass measures, the second writes
 * final addresses (see {@link ImageAreas}).
 */
final class ImagePass {
    /** Stand-in code of every method that has no compiled code yet. */
    static final String MISSING_CODE = "torv_image_missing_code";
    static final String TRAP_ERROR = "RuntimeSupport.trapError";
    static final String TRAP_NO_CLASS_DEF = "RuntimeSupport.trapNoClassDef";
    /** Classes whose methods the compiler expands inline: they have no code and no C functions. */
    static final java.util.Set<String> INTRINSIC_CLASSES = java.util.Set.of(com.torv.loader.verify.CallFlag.FACADE);

    final SimulatedMemory memory = new SimulatedMemory();
    final ImageAreas areas;
    final StaticsLayout statics;
    final NativeSymbols natives = new NativeSymbols();
    /** The generated native frames of natives bound "framed". */
    final NativeFrames frames = new NativeFrames();
    private final ImageClasses classes;
    private final NativeBindings bindings;
    private final ImageStrings strings;
    private final BuilderSink sink;
    private final ImageSymbols symbols;
    private final ClassRecords classRecords = new ClassRecords(this);
    /** Every class record of the image by class name. */
    private final Map<String, Integer> records = classRecords.byName;
    /** Image objects whose type-block word is written once every type block exists, with their class. */
    private final Map<Integer, String> typedObjects = new LinkedHashMap<>();
    private int header;
    private int monitorSlots;
    final int stamp;
    int internTable;
    int initializerList;

    /** The trial pass only measures; the final pass must also fit every limit. */
    private final boolean isFinal;
    /** The trial's type-block offsets for the final pass, null in the trial. */
    private final Map<String, Integer> plannedTypeBlocks;
    /** Each class's type-block offset in its area as this pass lays them out. */
    private final Map<String, Integer> typeBlockOffsets = new LinkedHashMap<>();
    /** The address each record was given before compiling, by class name. */
    private final Map<String, Integer> presetBlocks = new LinkedHashMap<>();

    ImagePass(ImageClasses classes, NativeBindings bindings, BuildPlan plan, int stamp) {
        this.isFinal = plan.areaSizes != null;
        this.plannedTypeBlocks = plan.typeBlockOffsets;
        this.stamp = stamp;
        this.classes = classes;
        this.bindings = bindings;
        this.areas = new ImageAreas(memory, plan.imageBase, plan.areaSizes);
        memory.map("statics", plan.staticsBase, StaticsLayout.REACH + 1);
        this.statics = new StaticsLayout(plan.staticsBase, plan.referenceStatics);
        this.strings = new ImageStrings(memory, areas.get("characters"));
        this.sink = new BuilderSink(memory, natives, statics, new CodePlacement(plan.codeBlocks));
        this.symbols = new ImageSymbols(memory, areas.get("symbols"));
    }

    void run() {
        HostMemory.install(memory);
        CodeSink.setCurrent(sink);
        memory.setPlacer(object -> object instanceof String
                ? strings.place((String) object, areas.get("objects")) : 0);
        header = memory.allocate(areas.get("header"), ImageHeaderWords.SIZE, 8);
        symbols.install();
        TrapEntries.set(natives.handle(TRAP_ERROR), natives.handle(TRAP_NO_CLASS_DEF));
        ClassRegistry.clearLoadedClasses();
        classRecords.create(classes);
        classRecords.read(classes);
        classRecords.prepare(classes);
        classRecords.verify(classes);
        resolveNativeFields();
        initializerClasses = eagerOnly(InitializerOrder.order(classes, records, memory));
        presetTypeBlocks();
        compileCode();
        runtimeEntryTable = writeRuntimeEntries();
        writeTypeBlocks();
        writeRows();
        checkNoLoadedClasses();
        if (isFinal) {
            statics.check();
        }
        writeProperties();
        symbols.write();
        int initializers = writeInitializerList();
        int internTable = newArray("internTable", "[Ljava.lang.String;", ImageStrings.INTERN_BUCKETS, 4);
        strings.writeInternTable(internTable);
        assignMonitorSlots();
        writeObjectTypes();
        this.internTable = internTable;
        this.initializerList = initializers;
        ImageHeader.write(memory, header, this, stamp, internTable, classRecords.classList, writeMapDirectory());
        bindings.checkAllUsed();
    }

    /** The byte offsets of the instance fields the natives tables name, by constant. */
    final Map<String, Integer> nativeFieldOffsets = new LinkedHashMap<>();

    private void resolveNativeFields() {
        for (Map.Entry<String, String> entry : bindings.fields().entrySet()) {
            String qualified = entry.getValue();
            int dot = qualified.lastIndexOf('.');
            String className = qualified.substring(0, dot);
            String fieldName = qualified.substring(dot + 1);
            Integer cls = records.get(className);
            if (cls == null) {
                throw new IllegalStateException("native field " + qualified + ": no class " + className + " in the image");
            }
            int nameId = SymbolTable.fieldNames().lookup(fieldName, false);
            FieldInfo found = null;
            for (int c = cls; c != 0 && found == null && nameId != 0; c = com.torv.vm.classes.MemberLookup.superclassOf(c)) {
                for (FieldInfo f = com.torv.vm.classes.MemberLookup.fieldList(c); f != null; f = f.next) {
                    if (f.nameId == nameId && (f.flags & ObjectLayout.ACC_STATIC) == 0) {
                        found = f;
                        break;
                    }
                }
            }
            if (found == null) {
                throw new IllegalStateException("native field " + qualified + ": no such instance field");
            }
            nativeFieldOffsets.put(entry.getKey(), found.offset);
        }
    }

    /**
     * Compiles every method into the two code regions: the class library
     * (java.*, javax.*) first, then the runtime's own classes. Each region's
     * safepoint-map table follows its code; the directory lists both.
     * Native methods are bound to their C functions before compilation.
     */
    private void compileCode() {
        long start = System.nanoTime();
        RuntimeCalls.define(natives);
        PreemptionPoints preemption = new PreemptionPoints(classes, memory);
        Compiler compiler = new Compiler();
        compiler.setOptions(COMPILER_OPTION_BITS);
        compiler.reset();
        // Every native is bound first: callers compiled earlier than the
        // native's own class must already see its C function.
        for (ImageClasses.Input input : classes.inputs.values()) {
            bindNatives(input.name, records.get(input.name));
        }
        for (String region : new String[] {"code1", "code2"}) {
            sink.beginCodeRegion(areas.get(region));
            for (ImageClasses.Input input : classes.inputs.values()) {
                if (region.equals("code1") == isLibraryClass(input.name)) {
                    int cls = records.get(input.name);
                    preemption.markCalls(input.name, cls);
                    compiler.setPreemptionChecks(preemption.loopsTestSwitch(input.name, cls));
                    bytecodeBytes += bytecodeBytes(cls);
                    compiler.compileClass(cls);
                    codeSizes.merge(packageOf(input.name), codeBytes(cls), Integer::sum);
                    for (MethodInfo m = methods(cls); m != null; m = m.next) {
                        listing.add(m, MemberRows.codeSize(m), sink.handlerTables.getOrDefault(m, 0));
                        compiledMethods++;
                    }
                }
            }
            mapTables.add(sink.endCodeRegion());
        }
        if (!sink.failures.isEmpty()) {
            throw new IllegalStateException(sink.failures.size() + " image methods could not be compiled:\n  "
                    + String.join("\n  ", sink.failures));
        }
        exportJavaEntries();
        compileNanos = System.nanoTime() - start;
    }

    /** Labels at the compiled code of the Java methods that native code calls. */
    private final Map<String, Integer> javaEntries = new LinkedHashMap<>();

    private void exportJavaEntries() {
        Map<String, String> wanted = bindings.exports();
        Map<String, Integer> code = new java.util.HashMap<>();
        java.util.Set<String> names = new java.util.HashSet<>(wanted.values());
        for (ImageClasses.Input input : classes.inputs.values()) {
            for (MethodInfo m = methods(records.get(input.name)); m != null; m = m.next) {
                String method = methodKey(input.name, m);
                if (names.contains(method)) {
                    if (m.code == 0 || NativeSymbols.isHandle(m.code) || (m.flags & ObjectLayout.ACC_ABSTRACT) != 0) {
                        throw new IllegalStateException("exported method has no compiled code: " + method);
                    }
                    code.put(method, m.code);
                }
            }
        }
        for (Map.Entry<String, String> export : wanted.entrySet()) {
            Integer address = code.get(export.getValue());
            if (address == null) {
                throw new IllegalStateException("exported method not in the image: " + export.getValue());
            }
            javaEntries.put(export.getKey(), address);
        }
    }

    private static String methodKey(String className, MethodInfo m) {
        return className + "." + SymbolTable.methodNames().getString(m.nameId)
                + com.torv.vm.classes.SignatureCodec.text(m.signatureId);
    }

    /**
     * The compiler option bits of header word 21. None of the bits that
     * reserve r9 for based statics is set: image code uses r4-r9 for values.
     */
    static final int COMPILER_OPTION_BITS = 0x02440F00;

    /** The compiled methods, for listings. */
    final ImageListing listing = new ImageListing(memory);
    int compiledMethods;
    /** Bytecode bytes the compiler translated in this pass, and the time compiling took. */
    int bytecodeBytes;
    long compileNanos;

    /** The listing of the compiled image methods named (see ImageListing.list). */
    String listing(String method) {
        return listing.list(method, sink.regionMaps);
    }

    /** Compiled bytes per package, for the builder's report. */
    final Map<String, Integer> codeSizes = new java.util.TreeMap<>();
    private final List<Integer> mapTables = new java.util.ArrayList<>();

    List<Integer> mapTables() {
        return mapTables;
    }

    /**
     * The system's own classes have their static initialisers run at boot,
     * in list order. Other classes of an image (test classes, a program
     * built into an image) are initialised on first use, as loaded classes
     * are, so that an initialiser's failure reaches the code that used it.
     */
    static boolean isSystemClass(String name) {
        return name.startsWith("java.") || name.startsWith("javax.") || name.startsWith("com.torv.")
                || name.startsWith("com.nokia.");
    }

    private List<Integer> eagerOnly(List<Integer> order) {
        java.util.Set<Integer> system = new java.util.HashSet<>();
        for (Map.Entry<String, Integer> record : records.entrySet()) {
            if (isSystemClass(record.getKey())) {
                system.add(record.getValue());
            }
        }
        List<Integer> eager = new java.util.ArrayList<>();
        for (int cls : order) {
            if (system.contains(cls)) {
                eager.add(cls);
            } else {
                lazyClasses.add(cls);
            }
        }
        return eager;
    }

    /** Classes with a static initialiser that runs on first use. */
    private final java.util.Set<Integer> lazyClasses = new java.util.HashSet<>();

    static boolean isLibraryClass(String name) {
        return name.startsWith("java.") || name.startsWith("javax.");
    }

    static String packageOf(String name) {
        int dot = name.lastIndexOf('.');
        return dot < 0 ? "" : name.substring(0, dot);
    }

    /** Read before compiling: the compiler drops each method's bytecode as it goes. */
    private int bytecodeBytes(int cls) {
        int bytes = 0;
        for (MethodInfo m = methods(cls); m != null; m = m.next) {
            if (m.bytecode != null) {
                bytes += m.bytecode.length;
            }
        }
        return bytes;
    }

    private int codeBytes(int cls) {
        int bytes = 0;
        for (MethodInfo m = methods(cls); m != null; m = m.next) {
            bytes += MemberRows.codeSize(m);
        }
        return bytes;
    }

    /** Native methods take their C function; the facade's methods need none (the compiler expands them). */
    private void bindNatives(String className, int cls) {
        for (MethodInfo m = methods(cls); m != null; m = m.next) {
            if ((m.flags & ObjectLayout.ACC_NATIVE) != 0 && !INTRINSIC_CLASSES.contains(className)) {
                String symbol = nativeSymbol(className, m);
                String method = methodKey(className, m);
                if (bindings.isFramed(method)) {
                    symbol = frames.stubFor(symbol, NativeFrames.argumentWords(method.substring(method.indexOf('(')),
                            (m.flags & ObjectLayout.ACC_STATIC) != 0), method);
                }
                m.code = natives.handle(symbol);
                // Callers save their registers for the native (see saveNativeRegisters).
                m.flags |= ObjectLayout.METHOD_DIRECT_NATIVE;
            }
        }
    }

    private String nativeSymbol(String className, MethodInfo m) {
        String method = methodKey(className, m);
        String symbol = bindings.symbolFor(method);
        if (symbol == null) {
            throw new IllegalStateException("native method without a C function: " + method);
        }
        return symbol;
    }

    /**
     * Gives every record that gets a type block the block's address before
     * the methods are compiled, so that the compiler's tests for exactly an
     * image class hold the block as one literal (see the compiler's
     * InlineTypeChecks.loadTypeBlock). A block's size follows from its class
     * alone, so the final pass takes the offsets the trial laid out, and
     * writeTypeBlocks checks that each block lands there; the trial takes a
     * distinct stand-in per class, so that both passes compile code of the
     * same size. Nothing reads a block before writeTypeBlocks writes it.
     */
    private void presetTypeBlocks() {
        SimulatedMemory.Region area = areas.get("typeBlocks");
        int stand = 0;
        for (String name : classes.classList) {
            int cls = records.get(name);
            if (!needsTypeBlock(name, cls)) {
                continue;
            }
            int block;
            if (plannedTypeBlocks == null) {
                block = area.start + 4 * ++stand;
            } else {
                Integer offset = plannedTypeBlocks.get(name);
                if (offset == null) {
                    throw new IllegalStateException(name + " had no type block in the trial pass");
                }
                block = area.start + offset;
            }
            memory.storeWord(cls + ObjectLayout.CLASS_TYPE_BLOCK, block);
            presetBlocks.put(name, block);
        }
    }

    private boolean needsTypeBlock(String name, int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        return ImageClasses.isArray(name) || name.equals("java.lang.Class") || name.equals("java.lang.String")
                || (flags & (ObjectLayout.CLASS_INSTANTIABLE | ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT))
                        == ObjectLayout.CLASS_INSTANTIABLE;
    }

    private void writeTypeBlocks() {
        SimulatedMemory.Region area = areas.get("typeBlocks");
        // A block is written from scratch; a record whose class gets none keeps no stand-in.
        for (String name : presetBlocks.keySet()) {
            memory.storeWord(records.get(name) + ObjectLayout.CLASS_TYPE_BLOCK, 0);
        }
        sink.placeDataIn(area);
        for (String name : classes.classList) {
            int cls = records.get(name);
            if (needsTypeBlock(name, cls)) {
                int flags = ClassRegistry.flagsOf(cls);
                memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_INSTANTIABLE);
                Linker.writeTypeBlock(cls);
                int block = memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
                if (block != 0) {
                    typeBlockOffsets.put(name, block - area.start);
                }
            }
        }
        sink.placeDataIn(null);
        if (plannedTypeBlocks == null) {
            return;
        }
        for (Map.Entry<String, Integer> preset : presetBlocks.entrySet()) {
            int block = memory.loadWord(records.get(preset.getKey()) + ObjectLayout.CLASS_TYPE_BLOCK);
            if (block != preset.getValue()) {
                throw new IllegalStateException("the type block of " + preset.getKey() + " is at 0x"
                        + Integer.toHexString(block) + ", compiled code holds 0x" + Integer.toHexString(preset.getValue()));
            }
        }
    }

    // --- rows ----------------------------------------------------------------

    /** Member rows replace the reader's lists, and every class takes its image flags. */
    private void writeRows() {
        for (ImageClasses.Input input : classes.inputs.values()) {
            int cls = records.get(input.name);
            boolean api = ApiRule.isApiClass(input.name, ClassRegistry.flagsOf(cls));
            MethodInfo methods = methods(cls);
            FieldInfo fields = (FieldInfo) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_FIELD_LIST));
            int row = cls + ObjectLayout.CLASS_ROWS;
            int methodCount = 0;
            int fieldCount = 0;
            int constructorFlags = 0;
            for (MethodInfo m = methods; m != null; m = m.next, row += ObjectLayout.ROW_SIZE, methodCount++) {
                MemberRows.writeMethod(memory, row, m, api, natives);
                constructorFlags |= MemberRows.constructorFlag(m);
                if (MemberRows.isNoArgumentConstructor(m) && isEmpty(cls + ObjectLayout.CLASS_CONSTRUCTOR)) {
                    storeCode(cls + ObjectLayout.CLASS_CONSTRUCTOR, m.code);
                }
            }
            for (FieldInfo f = fields; f != null; f = f.next, row += ObjectLayout.ROW_SIZE, fieldCount++) {
                MemberRows.writeField(memory, row, f, api);
            }
            int end = cls + Math.max(ObjectLayout.CLASS_RECORD_SIZE, row - cls);
            for (int pad = row; pad < end; pad += 4) {
                memory.storeWord(pad, 0);
            }
            if (methodCount + fieldCount != input.rowCount) {
                throw new IllegalStateException(input.name + ": " + (methodCount + fieldCount) + " rows, "
                        + input.rowCount + " planned");
            }
            memory.storeWord(cls + ObjectLayout.CLASS_ENTRY_COUNTS, fieldCount << 16 | methodCount);
            memory.storeWord(cls + ObjectLayout.CLASS_INIT_STATE, 0);
            int flags = ClassRegistry.flagsOf(cls) & ~(ObjectLayout.CLASS_APPLICATION | ObjectLayout.CLASS_PREPARING);
            flags |= ObjectLayout.CLASS_IMAGE_STATES | ObjectLayout.CLASS_IMAGE | ObjectLayout.CLASS_TYPE_BLOCK_BUILT
                    | constructorFlags | (api ? ObjectLayout.CLASS_API : 0);
            if (lazyClasses.contains(cls)) {
                // Initialised on first use, like a loaded class.
                flags &= ~(ObjectLayout.CLASS_INIT_STARTED | ObjectLayout.CLASS_INITIALIZED);
            }
            memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags);
        }
        for (String name : classes.classList) {
            if (ImageClasses.isArray(name)) {
                int cls = records.get(name);
                int flags = ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_IMAGE_STATES | ObjectLayout.CLASS_IMAGE
                        | ObjectLayout.CLASS_TYPE_BLOCK_BUILT;
                memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags);
            }
        }
    }

    /** A code address, or the relocation of a native symbol's stand-in. */
    private void storeCode(int address, int code) {
        if (NativeSymbols.isHandle(code)) {
            memory.storeNativeSymbol(address, natives.symbol(code));
        } else {
            memory.storeCodeAddress(address, code);
        }
    }

    private boolean isEmpty(int word) {
        return memory.loadWord(word) == 0 && memory.symbolAt(word) == null;
    }

    private MethodInfo methods(int cls) {
        return (MethodInfo) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
    }

    private void checkNoLoadedClasses() {
        if (ClassRegistry.getClassById(-1) != 0) {
            throw new IllegalStateException("a class outside the image was linked: "
                    + ClassRegistry.nameOf(ClassRegistry.getClassById(-1)));
        }
    }

    // --- tables --------------------------------------------------------------

    private int propertyTable;
    /** Classes with a static initialiser in run order, decided while the member lists exist. */
    private List<Integer> initializerClasses;

    private void writeProperties() {
        String[][] buckets = BuiltinProperties.buckets();
        propertyTable = newArray("properties", "[[Ljava.lang.String;", buckets.length, 4);
        for (int b = 0; b < buckets.length; b++) {
            if (buckets[b] == null) {
                continue;
            }
            int bucket = newArray("properties", "[Ljava.lang.String;", buckets[b].length, 4);
            for (int i = 0; i < buckets[b].length; i++) {
                int text = strings.place(buckets[b][i], areas.get("properties"));
                memory.storeReference(bucket + ObjectLayout.ARRAY_ELEMENTS + 4 * i, text);
            }
            memory.storeReference(propertyTable + ObjectLayout.ARRAY_ELEMENTS + 4 * b, bucket);
        }
    }

    /** The table of the runtime entries' addresses (see ImageHeaderWords.RUNTIME_ENTRIES). */
    private int runtimeEntryTable;

    int runtimeEntryTable() {
        return runtimeEntryTable;
    }

    /**
     * The addresses of the entries compiled code calls, in the order of the
     * compiler's registry, then the Error and NoClassDefFoundError traps: the
     * runtime gives them to its own compiler, which compiles loaded classes.
     */
    private int writeRuntimeEntries() {
        int count = com.torv.loader.compiler.RuntimeEntries.count();
        int table = newArray("objects", "[I", count + 2, 4);
        for (int i = 0; i < count; i++) {
            String name = com.torv.loader.compiler.RuntimeEntries.name(i);
            memory.storeNativeSymbol(table + ObjectLayout.ARRAY_ELEMENTS + 4 * i, name);
        }
        memory.storeNativeSymbol(table + ObjectLayout.ARRAY_ELEMENTS + 4 * count, TRAP_ERROR);
        memory.storeNativeSymbol(table + ObjectLayout.ARRAY_ELEMENTS + 4 * count + 4, TRAP_NO_CLASS_DEF);
        return table;
    }

    int propertyTable() {
        return propertyTable;
    }

    /** The code addresses of the static initialisers in run order, then two zero words. */
    private int writeInitializerList() {
        int list = memory.allocate(areas.get("initializers"), 4 * (initializerClasses.size() + 2), 4);
        for (int i = 0; i < initializerClasses.size(); i++) {
            int word = initializerClasses.get(i) + ObjectLayout.CLASS_STATIC_INITIALIZER;
            String symbol = memory.symbolAt(word);
            if (symbol != null) {
                memory.storeNativeSymbol(list + 4 * i, symbol);
            } else {
                memory.storeCodeAddress(list + 4 * i, memory.loadWord(word));
            }
        }
        return list;
    }

    /**
     * The safepoint-map directory: the number of tables, the first table of
     * each code region, then the image base and an address in native code
     * (words the runtime does not read). 0xFFFFFFFF when no region has maps.
     */
    private int writeMapDirectory() {
        List<Integer> tables = new java.util.ArrayList<>();
        for (int table : mapTables) {
            if (table != 0) {
                tables.add(table);
            }
        }
        if (tables.isEmpty()) {
            return -1;
        }
        int directory = memory.allocate(areas.get("mapDirectory"), 4 * (tables.size() + 3), 4);
        memory.storeWord(directory, tables.size());
        for (int i = 0; i < tables.size(); i++) {
            memory.storeReference(directory + 4 + 4 * i, tables.get(i));
        }
        memory.storeReference(directory + 4 + 4 * tables.size(), header);
        memory.storeNativeSymbol(directory + 8 + 4 * tables.size(), MISSING_CODE);
        return directory;
    }

    // --- image objects -------------------------------------------------------

    /** An array object in an area; its type-block word is written at the end. */
    int newArray(String area, String arrayClass, int length, int elementSize) {
        int array = memory.allocate(areas.get(area), ObjectLayout.ARRAY_ELEMENTS + length * elementSize, 4);
        imageObject(array, arrayClass);
        memory.storeWord(array + ObjectLayout.ARRAY_LENGTH, length);
        return array;
    }

    void imageObject(int address, String className) {
        memory.storeWord(address + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        typedObjects.put(address, className);
    }

    private void writeObjectTypes() {
        int stringType = typeBlockOf("java.lang.String");
        for (int address : strings.addresses()) {
            memory.storeReference(address + ObjectLayout.TYPE_BLOCK, stringType);
        }
        for (Map.Entry<Integer, String> object : typedObjects.entrySet()) {
            memory.storeReference(object.getKey() + ObjectLayout.TYPE_BLOCK, typeBlockOf(object.getValue()));
        }
    }

    int typeBlockOf(String className) {
        int block = memory.loadWord(classRecords.record(className, "the image") + ObjectLayout.CLASS_TYPE_BLOCK);
        if (block == 0) {
            throw new IllegalStateException(className + " has no type block");
        }
        return block;
    }

    /**
     * Each class record and each String has a monitor slot of its own (slot i
     * is lock word 2i + 1), class records first in class-number order; every
     * other image object shares slot 0 (lock word 1).
     */
    private void assignMonitorSlots() {
        int slot = 1;
        for (String name : classes.classList) {
            memory.storeWord(records.get(name) + ObjectLayout.LOCK_WORD, 2 * slot++ + 1);
        }
        for (Object[] p : ImageClasses.PRIMITIVES) {
            memory.storeWord(records.get((String) p[1]) + ObjectLayout.LOCK_WORD, 2 * slot++ + 1);
        }
        for (int address : strings.addresses()) {
            memory.storeWord(address + ObjectLayout.LOCK_WORD, 2 * slot++ + 1);
        }
        for (int object : typedObjects.keySet()) {
            if (memory.loadWord(object + ObjectLayout.LOCK_WORD) == 0) {
                memory.storeWord(object + ObjectLayout.LOCK_WORD, 1);
            }
        }
        monitorSlots = slot;
    }

    int monitorSlots() {
        return monitorSlots;
    }

    /** Addresses the native side finds by symbol: tables the header does not name. */
    Map<String, Integer> exportedAddresses() {
        Map<String, Integer> labels = new LinkedHashMap<>();
        labels.put("torv_image_field_names", symbols.fieldTable);
        labels.put("torv_image_method_names", symbols.methodTable);
        labels.put("torv_image_signatures", symbols.signatureTable);
        labels.put("torv_image_initializers", initializerList);
        labels.put("torv_statics_mirror", statics.mirror());
        labels.putAll(javaEntries);
        return labels;
    }

    int header() {
        return header;
    }

    /** The plan of the final pass: this trial's sizes (the code regions' as the final pass places their blocks). */
    BuildPlan measured(BuildPlan plan) {
        Map<String, Integer> sizes = areas.measure();
        sizes.putAll(sink.finalCodeSizes);
        return new BuildPlan(plan.imageBase, plan.staticsBase, sizes, statics.references(), typeBlockOffsets,
                sink.placement.blocks);
    }
}
