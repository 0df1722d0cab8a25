package com.torv.loader.load;

import com.torv.loader.classfile.ClassFileReader;
import com.torv.loader.classfile.ClassFileStream;
import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.Compiler;
import com.torv.loader.link.Linker;
import com.torv.loader.verify.Verifier;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * Takes a suite's classes from class-file bytes to linked, verified,
 * compiled classes with type blocks: reset, one defineClass per class file,
 * then one linkAll, all under the loader lock.
 *
 * A class's load state is its record's instance size and flags: a
 * placeholder (-3, flags 0) becomes defined (0x800000, size 0), prepared
 * (its real size), verified, compiled and gets its type block; or, at any
 * step, failed (-1, or -2 for lack of memory while compiling) with its
 * error in the load-error word. A failure is reported on System.out as
 * "KELP Warning: " + phase + " " + name + ": " + text, and stays with that
 * class: the others go on, and those that need it fail with its error.
 *
 * While swapping is on, what a defined class no longer needs until it is
 * prepared, verified and compiled (its constant pool, bytecode, handler
 * tables and stack maps) goes to a swap file and comes back for each step
 * ({@link SwapRecords}). A swap file that fails fails that class with the
 * I/O error's text: no class goes on without its bytecode.
 */
public final class ClassLoader {
    /** The loader lock: defining and linking hold it. */
    private static final Object LOCK = new Object();
    /** Names that only the runtime itself may define classes in. */
    private static final String[] SYSTEM_PACKAGES = {"java.", "javax.", "com.torv."};

    private static final int DEFINE = 0;
    private static final int PREPARE = 1;
    private static final int VERIFY = 2;
    private static final int COMPILE = 3;
    private static final String[] PHASES = {"define", "prepare", "verify", "compile"};

    /** Milliseconds spent in each phase since the last reset, by phase number. */
    private static final long[] phaseMillis = new long[4];
    /** Bytecode bytes of the methods compiled since the last reset. */
    private static int bytecodeBytes;

    private static Compiler compiler = new Compiler();
    private static int compilerOptions;
    private static int compilerMode;
    private static Linker.InterfaceArrays interfaceArrays;
    private static SwapRecords swap;

    /** Progress accounting: the reporter or null, the work done and its total, the define weight. */
    private static LoadProgress reporter;
    private static int workDone;
    private static int workTotal;
    private static int defineWeight;
    private static boolean cancelled;

    private ClassLoader() {
    }

    /** Where the interface arrays of prepared classes are placed (the runtime's sink). */
    public static void setInterfaceArrays(Linker.InterfaceArrays arrays) {
        interfaceArrays = arrays;
    }

    /** The driver's option word for the compiler (the image header's option bits). */
    public static void setCompilerOption(int options) {
        compilerOptions = options;
        compiler.setOptions(options);
    }

    /** The driver's mode word for the compiler (bit 2: a method's code may be split into fragments). */
    public static void setCompilerMode(int mode) {
        compilerMode = mode;
        compiler.setMode(mode);
    }

    /** Forgets every loaded class and all compiler state, before the next suite. */
    public static void reset() {
        synchronized (LOCK) {
            ClassRegistry.clearLoadedClasses();
            SymbolTable.methodNames().clearRuntimeSymbols();
            SymbolTable.fieldNames().clearRuntimeSymbols();
            SymbolTable.signatures().clearRuntimeSymbols();
            compiler = new Compiler();
            compiler.setOptions(compilerOptions);
            compiler.setMode(compilerMode);
            compiler.reset();
            Verifier.reset();
            swap = null;
            for (int i = 0; i < phaseMillis.length; i++) {
                phaseMillis[i] = 0;
            }
            bytecodeBytes = 0;
        }
    }

    /**
     * The milliseconds spent since the last reset defining (0), preparing
     * (1), verifying (2) and compiling classes and writing type blocks (3).
     */
    public static long phaseMillis(int phase) {
        return phaseMillis[phase];
    }

    /** Bytecode bytes of the methods compiled since the last reset. */
    public static int bytecodeBytesCompiled() {
        return bytecodeBytes;
    }

    /**
     * Starts the progress accounting of a run over classes classes: 100
     * units each, weight of them for defining it and the rest in four equal
     * steps (prepare, verify, compile, type block).
     */
    public static void startProgress(LoadProgress progress, int classes, int weight) {
        synchronized (LOCK) {
            reporter = progress;
            workDone = 0;
            workTotal = 100 * (classes > 0 ? classes : 1);
            defineWeight = weight < 0 ? 0 : weight > 100 ? 100 : weight;
            cancelled = false;
        }
    }

    /** Ends the accounting: the reporter hears 100 and is dropped. */
    public static void endProgress() {
        LoadProgress r = reporter;
        reporter = null;
        if (r != null) {
            r.progress(100);
        }
    }

    /** Whether the reporter asked the run to stop. */
    public static boolean isCancelled() {
        return cancelled;
    }

    /** Adds units of work done and tells the reporter; a false answer cancels the run. */
    private static void step(int units) {
        LoadProgress r = reporter;
        if (r == null) {
            return;
        }
        workDone += units;
        int percent = (int) ((long) workDone * 100 / workTotal);
        if (!r.progress(percent > 100 ? 100 : percent)) {
            cancelled = true;
        }
        Thread.yield();
    }

    private static int phaseWeight() {
        return (100 - defineWeight) / 4;
    }

    /**
     * A paged sink is about to write out its code below flush: the pending
     * call chains of every loaded class, then those of the method being
     * compiled and of the back end, are settled below it.
     */
    public static void relinkAll(int flush) {
        for (int i = 0; i < tableLength(); i++) {
            int cls = entry(i);
            if (cls != 0 && (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_ARRAY) == 0) {
                Compiler.relinkClassChains(cls, flush);
            }
        }
        compiler.relinkChains(flush);
    }

    /** From now on defined classes keep their bulky parts in a swap file (output and input of one file). */
    public static void enableSwapping(SwapRecords.Output writer, SwapRecords.Input reader) {
        synchronized (LOCK) {
            swap = new SwapRecords(writer, reader);
        }
    }

    public static void disableSwapping() {
        synchronized (LOCK) {
            swap = null;
        }
    }

    public static boolean isSwapping() {
        return swap != null;
    }

    /**
     * Defines a class from the class file in bytes[offset, offset + length):
     * the record of the name, read when it is a fresh placeholder; a record
     * defined before (or a visible image class) comes back unchanged. A
     * class that cannot be defined comes back failed.
     */
    public static Object defineClass(String name, byte[] bytes, int offset, int length) {
        synchronized (LOCK) {
            long start = System.currentTimeMillis();
            try {
                return define(name, bytes, offset, length);
            } finally {
                phaseMillis[DEFINE] += System.currentTimeMillis() - start;
                step(defineWeight);
            }
        }
    }

    private static Object define(String name, byte[] bytes, int offset, int length) {
        int cls;
        try {
            cls = ClassRegistry.findClassForLinking(name.intern(), false, true);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            // No record to mark (a malformed array name, a full class table): the class is left out.
            report(DEFINE, name, e);
            return null;
        }
        if (ClassRegistry.flagsOf(cls) != 0) {
            return Memory.objectAt(cls);
        }
        try {
            checkPackage(name);
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ObjectLayout.CLASS_APPLICATION);
            int before = ClassRegistry.nextNumber();
            SymbolTable.openJournal();
            try {
                ClassFileReader.readClass(new ClassFileStream(bytes, offset, length), cls);
                SymbolTable.closeJournal();
            } catch (Error e) {
                // What this class alone named goes back: a rejected class
                // takes no class numbers and no symbol-table room.
                SymbolTable.rollBackJournal();
                ClassRegistry.releaseSince(before);
                throw e;
            }
            if (swap != null) {
                swap.writeOut(cls);
            }
        } catch (OutOfMemoryError e) {
            if (swap != null) {
                System.out.println("KELP Warning: Out of memory. Unable to define class '" + name + "'.");
            }
            throw e;
        } catch (Error e) {
            fail(cls, DEFINE, e);
        }
        return Memory.objectAt(cls);
    }

    /** Classes of the runtime's own packages are never defined from a suite. */
    private static void checkPackage(String name) {
        for (int i = 0; i < SYSTEM_PACKAGES.length; i++) {
            if (name.startsWith(SYSTEM_PACKAGES[i])) {
                throw new Error("System packages not allowed for loaded class " + name);
            }
        }
    }

    /**
     * Prepares, verifies and compiles every defined class into the current
     * sink and writes the type blocks, in table order; a class only named
     * by others fails as "missing class".
     */
    public static void linkAll() {
        synchronized (LOCK) {
            CodeSink sink = CodeSink.current();
            long start = System.currentTimeMillis();
            // The table may grow while it is walked: a superclass that no class file defined gets its placeholder.
            for (int i = 0; i < tableLength(); i++) {
                int cls = entry(i);
                if (cls == 0) {
                    continue;
                }
                int flags = ClassRegistry.flagsOf(cls);
                if ((flags & ObjectLayout.CLASS_APPLICATION) == 0) {
                    Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_APPLICATION);
                    fail(cls, PREPARE, new Error("missing class"));
                } else {
                    prepare(cls);
                }
                step(phaseWeight());
            }
            sink.prepareStatics();
            start = endPhase(PREPARE, start);
            for (int i = 0; i < tableLength(); i++) {
                int cls = entry(i);
                if (cls != 0) {
                    verify(cls);
                    step(phaseWeight());
                }
            }
            start = endPhase(VERIFY, start);
            for (int i = 0; i < tableLength(); i++) {
                int cls = entry(i);
                if (cls != 0) {
                    compile(cls);
                    sink.registerClass(cls);
                    step(phaseWeight());
                }
            }
            for (int i = 0; i < tableLength(); i++) {
                int cls = entry(i);
                if (cls != 0 && (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_ARRAY) != 0) {
                    // Array classes the compiler made after the prepare pass.
                    prepareArray(cls);
                }
                if (cls != 0 && sizeOf(cls) >= 0 && (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_PREPARED) != 0) {
                    Linker.writeTypeBlock(cls);
                    Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS,
                            ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_TYPE_BLOCK_BUILT);
                    step(phaseWeight());
                }
            }
            sink.finish();
            endPhase(COMPILE, start);
            swap = null;
        }
    }

    /** Adds the time since start to a phase; returns the time now. */
    private static long endPhase(int phase, long start) {
        long now = System.currentTimeMillis();
        phaseMillis[phase] += now - start;
        return now;
    }

    // --- the phases ------------------------------------------------------------

    private static void prepare(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_ARRAY) != 0) {
            prepareArray(cls);
            return;
        }
        int size = sizeOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARED) != 0 || size != 0) {
            return;
        }
        String name = ClassRegistry.nameOf(cls);
        try {
            if ((flags & ObjectLayout.CLASS_PREPARING) != 0) {
                Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS, ClassRegistry.findClass("java.lang.Object", true));
                Memory.storeWord(cls + ObjectLayout.CLASS_INTERFACES, 0);
                throw LinkContext.circularSuperClass(name);
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_PREPARING);
            Object superName = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS_NAME));
            if (superName == null) {
                throw LinkContext.noSuperclass();
            }
            int superclass = superRecord((String) superName, name);
            Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS, superclass);
            Object[] interfaceNames = (Object[]) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACE_NAMES));
            if (interfaceNames != null) {
                int[] found = new int[interfaceNames.length];
                int kept = 0;
                for (int i = 0; i < interfaceNames.length; i++) {
                    int iface = interfaceRecord((String) interfaceNames[i], name);
                    if (iface != 0) {
                        found[kept++] = iface;
                    }
                }
                if (kept > 0) {
                    int array = interfaceArrays.newInterfaceArray(kept);
                    for (int i = 0; i < kept; i++) {
                        Memory.storeWord(array + ObjectLayout.ARRAY_ELEMENTS + 4 * i, found[i]);
                    }
                    Memory.storeWord(cls + ObjectLayout.CLASS_INTERFACES, array);
                }
            }
            swapIn(cls);
            try {
                Linker.prepare(cls);
            } finally {
                swapOut(cls);
            }
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            // A class of a cycle fails once, where the cycle was found.
            if (sizeOf(cls) >= 0) {
                fail(cls, PREPARE, e);
            }
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS,
                    ClassRegistry.flagsOf(cls) & ~(ObjectLayout.CLASS_PREPARING | ObjectLayout.CLASS_PREPARED));
        }
    }

    private static void prepareArray(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARED) != 0) {
            return;
        }
        int element = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
        int innermost = element;
        while ((ClassRegistry.flagsOf(innermost) & ObjectLayout.CLASS_ARRAY) != 0) {
            innermost = Memory.loadWord(innermost + ObjectLayout.CLASS_SUPERCLASS);
        }
        prepare(innermost);
        int elementSize = sizeOf(element);
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_PREPARED
                | (ClassRegistry.flagsOf(innermost) & ObjectLayout.ACC_PUBLIC));
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, elementSize < 0 ? elementSize : 16);
    }

    /**
     * The superclass of user: defined, prepared and not failed. A name no
     * class file defined is "missing class" (its placeholder stays, so every
     * class above it fails alike).
     */
    private static int superRecord(String superName, String user) {
        int superclass = lookUp(superName, user, true);
        prepare(superclass);
        int state = sizeOf(superclass);
        if (state == -3) {
            throw new Error("missing class");
        }
        if (state < 0) {
            throw loadError(superclass);
        }
        if ((ClassRegistry.flagsOf(superclass) & ObjectLayout.CLASS_PREPARED) == 0) {
            // Still being prepared further down this chain: a cycle.
            throw LinkContext.circularSuperClass(user);
        }
        return superclass;
    }

    /** An interface of user, prepared; 0 for a placeholder no class file defined (left out). */
    private static int interfaceRecord(String interfaceName, String user) {
        int iface = lookUp(interfaceName, user, false);
        int state = sizeOf(iface);
        if (state == -3 && ClassRegistry.flagsOf(iface) == 0) {
            return 0;
        }
        prepare(iface);
        state = sizeOf(iface);
        if (state < 0 && state != -3) {
            throw loadError(iface);
        }
        return iface;
    }

    /** A visible class by name; without create "class not found: " for a name nothing mentioned. */
    private static int lookUp(String name, String user, boolean create) {
        LinkContext.set(user);
        try {
            return ClassRegistry.findClassForLinking(name, false, create);
        } finally {
            LinkContext.clear();
        }
    }

    private static void verify(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & (ObjectLayout.CLASS_ARRAY | ObjectLayout.CLASS_VERIFIED)) != 0 || sizeOf(cls) < 0
                || (flags & ObjectLayout.CLASS_PREPARED) == 0) {
            return;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_VERIFIED);
        try {
            int superclass = MemberLookup.superclassOf(cls);
            if (superclass != 0 && ClassRegistry.numberOf(superclass) < 0) {
                verify(superclass);
                if (sizeOf(superclass) < 0) {
                    throw loadError(superclass);
                }
            }
            swapIn(cls);
            try {
                Verifier.verifyClass(cls);
            } finally {
                swapOut(cls);
            }
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Throwable e) {
            fail(cls, VERIFY, e);
        }
    }

    private static void compile(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_LINKED) != 0 || sizeOf(cls) < 0 || (flags & ObjectLayout.CLASS_PREPARED) == 0) {
            return;
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_LINKED);
        int superclass = MemberLookup.superclassOf(cls);
        if (superclass != 0 && ClassRegistry.numberOf(superclass) < 0) {
            compile(superclass);
        }
        if ((flags & ObjectLayout.CLASS_ARRAY) != 0) {
            return;
        }
        int interfaces = Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACES);
        if (interfaces != 0) {
            int n = Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH);
            for (int i = 0; i < n; i++) {
                int iface = Memory.loadWord(interfaces + ObjectLayout.ARRAY_ELEMENTS + 4 * i);
                if (ClassRegistry.numberOf(iface) < 0) {
                    compile(iface);
                }
            }
        }
        try {
            swapIn(cls);
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTRUCTOR, 0);
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                bytecodeBytes += m.bytecode == null ? 0 : m.bytecode.length;
            }
            compiler.compileClass(cls);
        } catch (OutOfMemoryError e) {
            fail(cls, COMPILE, e);
            Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, -2);
            throw e;
        } catch (Error e) {
            fail(cls, COMPILE, e);
        } finally {
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTANT_POOL, 0);
        }
    }

    // --- swapping --------------------------------------------------------------

    private static void swapIn(int cls) {
        if (swap != null) {
            swap.readBack(cls);
        }
    }

    private static void swapOut(int cls) {
        if (swap != null) {
            swap.drop(cls);
        }
    }

    // --- class states ----------------------------------------------------------

    /** Marks a class failed with its error, reported on System.out when it is an Error. */
    private static void fail(int cls, int phase, Throwable error) {
        if (error instanceof Error) {
            report(phase, ClassRegistry.nameOf(cls), error);
        }
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, -1);
        Memory.storeWord(cls + ObjectLayout.CLASS_LOAD_ERROR, Memory.addressOf(error));
    }

    private static void report(int phase, String name, Throwable error) {
        String text = error.getMessage() != null ? error.getMessage() : error.toString();
        System.out.println("KELP Warning: " + PHASES[phase] + " " + name + ": " + text);
    }

    private static Error loadError(int cls) {
        Object error = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_LOAD_ERROR));
        return error instanceof Error ? (Error) error : new NoClassDefFoundError();
    }

    private static int sizeOf(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
    }

    /** Indexes of the loaded table in use (index 31, number -32, stays empty). */
    private static int tableLength() {
        int next = ClassRegistry.nextNumber();
        return next == 0 ? 0 : ~next;
    }

    /** The loaded class at table index i, or 0. */
    private static int entry(int i) {
        return ClassRegistry.getClassById(~i);
    }
}
