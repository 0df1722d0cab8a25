package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;

import com.torv.loader.arm.Disassembly;
import com.torv.loader.classfile.Reading;
import com.torv.loader.code.CodeSink;
import com.torv.loader.code.SafepointMaps;
import com.torv.loader.link.LinkFixture;
import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.tools.imagebuilder.SimulatedMemory;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;

/**
 * Compiles classes through the reader, the linker and the compiler into a
 * recording code sink over simulated memory, and runs the result on an
 * {@link ArmMachine} whose runtime entries are Java actions with the
 * runtime's semantics. The same fixture classes run on the JDK give the
 * expected values.
 *
 * Memory: the test image's regions, compiled code from 0x01000000, the
 * objects the entries allocate from 0x02000000, the stack at 0x03000000,
 * the runtime entries at 0x00F00000 + 16 x index (within branch reach of the
 * code), the two traps at 0x00F80000 and 0x00F80010.
 */
final class CompilerFixture {
    static final int CODE_BASE = 0x01000000;
    static final int ENTRY_BASE = 0x00F00000;
    static final int ERROR_TRAP = 0x00F80000;
    static final int NO_CLASS_DEF_TRAP = 0x00F80010;

    final LinkFixture link;
    final SimulatedMemory memory;
    final SimulatedMemory.Region codeRegion;
    final SimulatedMemory.Region heap;
    final Sink sink = new Sink();
    final Compiler compiler = new Compiler();
    final ArmMachine machine;
    /** Runtime entry names by address. */
    final Map<Integer, String> entryNames = new HashMap<>();
    /** Entry names and the compiled methods ("Class.method") by address, for listings. */
    private final Map<Integer, String> names = new HashMap<>();
    /** Calls of each runtime entry made by the machine. */
    final Map<String, Integer> entryCalls = new HashMap<>();
    final int switchRequest;
    /** The poll page, with the switch request just below it as the runtime lays them out. */
    final int pollPage;
    private final Map<Integer, Integer> monitors = new HashMap<>();
    private final Set<Integer> initialized = new HashSet<>();
    private final Map<String, byte[]> fixtures = Reading.fixtures();

    CompilerFixture() {
        link = new LinkFixture();
        memory = link.memory;
        codeRegion = memory.map("compiled", CODE_BASE, 0x00400000);
        heap = memory.map("heap", 0x02000000, 0x00400000);
        CodeSink.setCurrent(sink);
        TrapEntries.set(ERROR_TRAP, NO_CLASS_DEF_TRAP);
        int pages = memory.allocate(link.image.data, 2 * RuntimeLayout.POLL_PAGE_SIZE, RuntimeLayout.POLL_PAGE_SIZE);
        pollPage = pages + RuntimeLayout.POLL_PAGE_SIZE;
        switchRequest = pollPage - RuntimeLayout.SWITCH_REQUEST_BEFORE_POLL_PAGE;
        RuntimeEntries.clear();
        for (int i = 0; i < RuntimeEntries.count(); i++) {
            int address = i == RuntimeEntries.SWITCH_REQUEST ? switchRequest
                    : i == RuntimeEntries.POLL_PAGE ? pollPage : ENTRY_BASE + 16 * i;
            RuntimeEntries.define(RuntimeEntries.name(i), address);
            entryNames.put(address, RuntimeEntries.name(i));
        }
        entryNames.put(ERROR_TRAP, "RuntimeSupport.trapError");
        entryNames.put(NO_CLASS_DEF_TRAP, "RuntimeSupport.trapNoClassDef");
        names.putAll(entryNames);
        giveConstructor("java.lang.Throwable");
        giveConstructor("java.lang.Exception");
        giveConstructor("java.lang.RuntimeException");
        compiler.reset();
        machine = new ArmMachine(memory, 0x03000000, 0x10000);
        machine.setPollPage(pollPage, switchRequest, RuntimeEntries.address(RuntimeEntries.PREEMPTION_ENTRY));
        bindEntries();
    }

    /** An image class of the test image as the linker sees a class still being built: a constructor in a method list. */
    private void giveConstructor(String name) {
        int cls = LinkFixture.cls(name);
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) & ~ObjectLayout.CLASS_IMAGE);
        MethodInfo init = new MethodInfo(cls, ObjectLayout.ACC_PUBLIC | ObjectLayout.MEMBER_API
                | ObjectLayout.METHOD_CONSTRUCTOR, LinkFixture.methodId("<init>"), LinkFixture.signature("()V"));
        init.virtualSlot = ObjectLayout.NOT_VIRTUAL;
        init.code = link.newCode();
        Memory.storeWord(cls + ObjectLayout.CLASS_METHOD_LIST, Memory.addressOf(init));
    }

    // --- loading and compiling -------------------------------------------------

    /**
     * Reads the named fixture classes, links their superclasses and
     * interfaces as the loader does, prepares them, compiles them in order
     * and writes their type blocks. Returns the class records.
     */
    int[] load(String... names) {
        int[] classes = new int[names.length];
        for (int i = 0; i < names.length; i++) {
            classes[i] = read(names[i], bytesOf(names[i]));
        }
        return linkAndCompile(classes);
    }

    byte[] bytesOf(String name) {
        byte[] bytes = fixtures.get(name);
        if (bytes == null) {
            throw new IllegalArgumentException("no fixture class " + name);
        }
        return bytes;
    }

    /** Reads a class file into a record (placeholders for the classes it names). */
    int read(String name, byte[] bytes) {
        return Reading.read(name, bytes);
    }

    /** Makes the sink refuse data (allocData answers 0) once the classes are read and linked. */
    boolean refuseDataWhileCompiling;
    /** The classes being compiled, whose chains a flush relinks. */
    private int[] compiling = new int[0];

    int[] linkAndCompile(int... classes) {
        for (int cls : classes) {
            String superName = (String) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS_NAME));
            Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS, ClassRegistry.findClassForLinking(superName, false, true));
            String[] interfaces = (String[]) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_INTERFACE_NAMES));
            if (interfaces != null) {
                List<Integer> records = new ArrayList<>();
                for (String i : interfaces) {
                    records.add(ClassRegistry.findClassForLinking(i, false, true));
                }
                Memory.storeWord(cls + ObjectLayout.CLASS_INTERFACES, link.classArray(records));
            }
        }
        for (int cls : classes) {
            Linker.prepare(cls);
        }
        compiling = classes;
        sink.refuseData = refuseDataWhileCompiling;
        for (int cls : classes) {
            compiler.compileClass(cls);
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_LINKED);
        }
        for (int cls : classes) {
            Linker.writeTypeBlock(cls);
            String className = ClassRegistry.nameOf(cls);
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                if (m.maxLocals != 0) {
                    names.put(m.code, className.substring(className.lastIndexOf('.') + 1) + "." + m.getName());
                }
            }
        }
        return classes;
    }

    /** The disassembly of a compiled method, calls of entries and compiled methods shown by name. */
    List<String> listing(MethodInfo m) {
        return Disassembly.of(code(m), m.code, names);
    }

    /**
     * The instructions between the entry and the exit of a listing: after
     * "add fp, sp" (and the lowering of sp), up to the frame's release; in
     * a method that sets no frame pointer, after the push and the moves of
     * the arguments to their homes.
     */
    static List<String> body(List<String> lines) {
        int start = 0;
        while (start < lines.size() && !lines.get(start).startsWith("add fp, sp")) {
            start++;
        }
        if (start == lines.size()) {
            start = 1;
            while (lines.get(start).matches("mov r[4-9], r[0-3]")) {
                start++;
            }
            start--;
        }
        start++;
        if (lines.get(start).startsWith("sub sp, sp")) {
            start++;
        }
        int end = start;
        while (!lines.get(end).startsWith("pop {")) {
            end++;
        }
        if (lines.get(end - 1).startsWith("add sp, sp")) {
            end--;
        }
        return lines.subList(start, end);
    }

    static MethodInfo method(int cls, String name, String descriptor) {
        MethodInfo m = MemberLookup.declaredMethod(cls, LinkFixture.methodId(name), LinkFixture.signature(descriptor));
        if (m == null) {
            throw new IllegalArgumentException("no method " + name + descriptor);
        }
        return m;
    }

    /** The code bytes of a compiled method (its code-size word). */
    byte[] code(MethodInfo m) {
        byte[] bytes = new byte[m.maxLocals];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) memory.loadByte(m.code + i);
        }
        return bytes;
    }

    int word(int address) {
        return memory.loadWord(address);
    }

    // --- the JDK side ----------------------------------------------------------

    private URLClassLoader jdkLoader;

    /** The fixture class loaded by the JDK, for the expected values. */
    Class<?> jdkClass(String name) {
        try {
            if (jdkLoader == null) {
                URL jar = Path.of(System.getProperty(Reading.FIXTURES_PROPERTY)).toUri().toURL();
                jdkLoader = new URLClassLoader(new URL[] {jar}, null);
            }
            return jdkLoader.loadClass(name);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (ClassNotFoundException e) {
            throw new AssertionError(e);
        }
    }

    /** Each named static (I)I method of a compiled class over the inputs gives what the JDK's gives. */
    void assertMatchesJdk(int cls, Class<?> jdk, int[] inputs, String... names) {
        for (String name : names) {
            int code = method(cls, name, "(I)I").code;
            for (int x : inputs) {
                Object want = invokeJdk(jdk, name, new Class<?>[] {int.class}, x);
                assertEquals(name + "(" + x + ")", want, machine.call(code, x));
            }
        }
    }

    /** A static method run on the JDK; an exception it throws is returned in its place. */
    static Object invokeJdk(Class<?> cls, String name, Class<?>[] types, Object... arguments) {
        try {
            Method m = cls.getMethod(name, types);
            return m.invoke(null, arguments);
        } catch (InvocationTargetException e) {
            return e.getCause();
        } catch (ReflectiveOperationException e) {
            throw new AssertionError(e);
        }
    }

    // --- safepoint maps --------------------------------------------------------

    /** Writes the maps recorded so far as one table; returns its address. */
    int finishMaps() {
        sink.finishMaps();
        return sink.table;
    }

    // --- objects for the machine ----------------------------------------------

    int allocate(int size) {
        int address = memory.allocate(heap, (size + 7) & ~7, 8);
        for (int i = 0; i < size; i += 4) {
            memory.storeWord(address + i, 0);
        }
        return address;
    }

    int newObject(int cls) {
        int object = allocate(Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE));
        memory.storeWord(object + ObjectLayout.TYPE_BLOCK, Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        return object;
    }

    int newArray(int cls, int length) {
        int element = MemberLookup.superclassOf(cls);
        int log = 2;
        if ((ClassRegistry.flagsOf(element) & ObjectLayout.CLASS_PRIMITIVE) != 0) {
            log = Integer.numberOfTrailingZeros(Memory.loadWord(element + ObjectLayout.CLASS_INSTANCE_SIZE));
        }
        int array = allocate(ObjectLayout.ARRAY_ELEMENTS + (length << log));
        memory.storeWord(array + ObjectLayout.TYPE_BLOCK, Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK));
        memory.storeWord(array + ObjectLayout.ARRAY_LENGTH, length);
        return array;
    }

    int intArray(int... values) {
        int array = newArray(LinkFixture.cls("[I"), values.length);
        for (int i = 0; i < values.length; i++) {
            memory.storeWord(array + ObjectLayout.ARRAY_ELEMENTS + 4 * i, values[i]);
        }
        return array;
    }

    /** The class record of an object: word 0 of its type block. */
    int classOf(int object) {
        return memory.loadWord(memory.loadWord(object + ObjectLayout.TYPE_BLOCK));
    }

    int monitorCount(int object) {
        return monitors.getOrDefault(object, 0);
    }

    // --- the runtime entries ---------------------------------------------------

    private void on(int entry, ArmMachine.Entry action) {
        String name = RuntimeEntries.name(entry);
        machine.bind(RuntimeEntries.address(entry), m -> {
            entryCalls.merge(name, 1, Integer::sum);
            action.run(m);
        });
    }

    private static long pair(int low, int high) {
        return (low & 0xFFFFFFFFL) | (long) high << 32;
    }

    private static void setLong(ArmMachine m, long value) {
        m.r[0] = (int) value;
        m.r[1] = (int) (value >>> 32);
    }

    private static float f(int bits) {
        return Float.intBitsToFloat(bits);
    }

    private static int bits(float value) {
        return Float.floatToRawIntBits(value);
    }

    private static double d(int low, int high) {
        return Double.longBitsToDouble(pair(low, high));
    }

    private static void setDouble(ArmMachine m, double value) {
        setLong(m, Double.doubleToRawLongBits(value));
    }

    /** fcmp and dcmp: -1, 0 or 1, and the given value when either operand is NaN. */
    private static int compare(double a, double b, int unordered) {
        return a < b ? -1 : a > b ? 1 : a == b ? 0 : unordered;
    }

    /** What the division-by-constant helpers compute: |x| / |k| as the high 64 bits of m * |x|, shifted by s. */
    private static long quotientByMultiplier(long x, long multiplier, int s) {
        long n = Math.abs(x);  // Long.MIN_VALUE stays 2^63, right as an unsigned magnitude
        long high = Math.multiplyHigh(n, multiplier) + (n >> 63 & multiplier) + (multiplier >> 63 & n);
        return high >>> s;
    }

    private void bindEntries() {
        on(RuntimeEntries.IDIV, m -> {
            if (m.r[1] == 0) {
                throwBuiltin(m, "RuntimeSupport.trapArithmetic");
            } else {
                m.r[0] = m.r[0] / m.r[1];
            }
        });
        on(RuntimeEntries.IREM, m -> {
            if (m.r[1] == 0) {
                throwBuiltin(m, "RuntimeSupport.trapArithmetic");
            } else {
                m.r[0] = m.r[0] % m.r[1];
            }
        });
        on(RuntimeEntries.LADD, m -> setLong(m, pair(m.r[0], m.r[1]) + pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LSUB, m -> setLong(m, pair(m.r[0], m.r[1]) - pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LMUL, m -> setLong(m, pair(m.r[0], m.r[1]) * pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LAND, m -> setLong(m, pair(m.r[0], m.r[1]) & pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LOR, m -> setLong(m, pair(m.r[0], m.r[1]) | pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LXOR, m -> setLong(m, pair(m.r[0], m.r[1]) ^ pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LNEG, m -> setLong(m, -pair(m.r[0], m.r[1])));
        on(RuntimeEntries.LSHL, m -> setLong(m, pair(m.r[0], m.r[1]) << m.r[2]));
        on(RuntimeEntries.LSHR, m -> setLong(m, pair(m.r[0], m.r[1]) >> m.r[2]));
        on(RuntimeEntries.LUSHR, m -> setLong(m, pair(m.r[0], m.r[1]) >>> m.r[2]));
        on(RuntimeEntries.LCMP, m -> m.r[0] = Long.compare(pair(m.r[0], m.r[1]), pair(m.r[2], m.r[3])));
        on(RuntimeEntries.LDIV, m -> {
            if (m.r[2] == 0 && m.r[3] == 0) {
                throwBuiltin(m, "RuntimeSupport.trapArithmetic");
            } else {
                setLong(m, pair(m.r[0], m.r[1]) / pair(m.r[2], m.r[3]));
            }
        });
        on(RuntimeEntries.LREM, m -> {
            if (m.r[2] == 0 && m.r[3] == 0) {
                throwBuiltin(m, "RuntimeSupport.trapArithmetic");
            } else {
                setLong(m, pair(m.r[0], m.r[1]) % pair(m.r[2], m.r[3]));
            }
        });
        on(RuntimeEntries.LDIV_CONSTANT, m -> {
            int s = m.r[12] < 0 ? ~m.r[12] : m.r[12];
            long q = quotientByMultiplier(pair(m.r[0], m.r[1]), pair(m.r[2], m.r[3]), s);
            setLong(m, (m.r[1] < 0) != (m.r[12] < 0) ? -q : q);
        });
        on(RuntimeEntries.LREM_CONSTANT, m -> {
            long x = pair(m.r[0], m.r[1]);
            int sp = m.r[13];
            long a = pair(memory.loadWord(sp), memory.loadWord(sp + 4));
            m.r[13] = sp + 8;
            long r = Math.abs(x) - quotientByMultiplier(x, pair(m.r[2], m.r[3]), m.r[12]) * a;
            setLong(m, x < 0 ? -r : r);
        });
        on(RuntimeEntries.CLEAR_MEMORY, m -> {
            // memset's contract: r0 = address, r1 = bytes, any alignment; r0-r3 and ip are not kept.
            for (int i = 0; i < m.r[1]; i++) {
                memory.storeByte(m.r[0] + i, 0);
            }
            m.r[0] = m.r[1] = m.r[2] = m.r[3] = m.r[12] = 0xDEAD0000;
        });
        on(RuntimeEntries.FADD, m -> m.r[0] = bits(f(m.r[0]) + f(m.r[1])));
        on(RuntimeEntries.FSUB, m -> m.r[0] = bits(f(m.r[0]) - f(m.r[1])));
        on(RuntimeEntries.FMUL, m -> m.r[0] = bits(f(m.r[0]) * f(m.r[1])));
        on(RuntimeEntries.FDIV, m -> m.r[0] = bits(f(m.r[0]) / f(m.r[1])));
        on(RuntimeEntries.FREM, m -> m.r[0] = bits(f(m.r[0]) % f(m.r[1])));
        on(RuntimeEntries.FNEG, m -> m.r[0] = bits(-f(m.r[0])));
        on(RuntimeEntries.I2F, m -> m.r[0] = bits(m.r[0]));
        on(RuntimeEntries.L2F, m -> m.r[0] = bits(pair(m.r[0], m.r[1])));
        on(RuntimeEntries.F2I, m -> m.r[0] = (int) f(m.r[0]));
        on(RuntimeEntries.F2L, m -> setLong(m, (long) f(m.r[0])));
        on(RuntimeEntries.F2D, m -> setDouble(m, f(m.r[0])));
        on(RuntimeEntries.FCMPL, m -> m.r[0] = compare(f(m.r[0]), f(m.r[1]), -1));
        on(RuntimeEntries.FCMPG, m -> m.r[0] = compare(f(m.r[0]), f(m.r[1]), 1));
        on(RuntimeEntries.I2D, m -> setDouble(m, m.r[0]));
        on(RuntimeEntries.L2D, m -> setDouble(m, pair(m.r[0], m.r[1])));
        on(RuntimeEntries.D2I, m -> m.r[0] = (int) d(m.r[0], m.r[1]));
        on(RuntimeEntries.D2L, m -> setLong(m, (long) d(m.r[0], m.r[1])));
        on(RuntimeEntries.D2F, m -> m.r[0] = bits((float) d(m.r[0], m.r[1])));
        on(RuntimeEntries.DADD, m -> setDouble(m, d(m.r[0], m.r[1]) + d(m.r[2], m.r[3])));
        on(RuntimeEntries.DSUB, m -> setDouble(m, d(m.r[0], m.r[1]) - d(m.r[2], m.r[3])));
        on(RuntimeEntries.DMUL, m -> setDouble(m, d(m.r[0], m.r[1]) * d(m.r[2], m.r[3])));
        on(RuntimeEntries.DDIV, m -> setDouble(m, d(m.r[0], m.r[1]) / d(m.r[2], m.r[3])));
        on(RuntimeEntries.DREM, m -> setDouble(m, d(m.r[0], m.r[1]) % d(m.r[2], m.r[3])));
        on(RuntimeEntries.DNEG, m -> setDouble(m, -d(m.r[0], m.r[1])));
        on(RuntimeEntries.DCMPL, m -> m.r[0] = compare(d(m.r[0], m.r[1]), d(m.r[2], m.r[3]), -1));
        on(RuntimeEntries.DCMPG, m -> m.r[0] = compare(d(m.r[0], m.r[1]), d(m.r[2], m.r[3]), 1));
        on(RuntimeEntries.ALLOC_OBJECT, m -> m.r[0] = newObject(m.r[0]));
        on(RuntimeEntries.ALLOC_ARRAY, m -> m.r[0] = newArray(m.r[1], m.r[0]));
        on(RuntimeEntries.ALLOC_MULTI_ARRAY, m -> {
            int outer = newArray(m.r[2], m.r[0]);
            int prototype = m.r[1];
            for (int i = 0; i < m.r[0]; i++) {
                int element = i == 0 ? prototype : copyShape(prototype);
                memory.storeReference(outer + ObjectLayout.ARRAY_ELEMENTS + 4 * i, element);
            }
            m.r[0] = outer;
        });
        on(RuntimeEntries.INSTANCE_OF, m -> m.r[0] = m.r[0] != 0 && ClassHierarchy.isAssignable(m.r[1], classOf(m.r[0])) ? 1 : 0);
        on(RuntimeEntries.CHECK_CAST, m -> {
            if (m.r[0] != 0 && !ClassHierarchy.isAssignable(m.r[1], classOf(m.r[0]))) {
                throwBuiltin(m, "RuntimeSupport.trapClassCast");
            }
        });
        // The same tests given an image class's type block (the runtime's entries take its record from it).
        on(RuntimeEntries.INSTANCE_OF_BLOCK, m -> m.r[0] = m.r[0] != 0
                && ClassHierarchy.isAssignable(memory.loadWord(m.r[1] + ObjectLayout.TB_CLASS), classOf(m.r[0])) ? 1 : 0);
        on(RuntimeEntries.CHECK_CAST_BLOCK, m -> {
            int cls = memory.loadWord(m.r[1] + ObjectLayout.TB_CLASS);
            if (m.r[0] != 0 && !ClassHierarchy.isAssignable(cls, classOf(m.r[0]))) {
                throwBuiltin(m, "RuntimeSupport.trapClassCast");
            }
        });
        on(RuntimeEntries.ARRAY_STORE_CHECK, m -> {
            int length = memory.loadWord(m.r[0] + ObjectLayout.ARRAY_LENGTH);
            if (Integer.compareUnsigned(m.r[1], length) >= 0) {
                throwBuiltin(m, "RuntimeSupport.trapArrayIndex");
            } else {
                memory.storeReference(m.r[0] + ObjectLayout.ARRAY_ELEMENTS + 4 * m.r[1], m.r[2]);
            }
        });
        on(RuntimeEntries.MONITOR_ENTER, m -> monitors.merge(m.r[0], 1, Integer::sum));
        on(RuntimeEntries.MONITOR_EXIT, m -> monitors.merge(m.r[0], -1, Integer::sum));
        // A synchronized method's own monitor, in r4 (the runtime's entries move it to r0).
        on(RuntimeEntries.MONITOR_ENTER_R4, m -> monitors.merge(m.r[4], 1, Integer::sum));
        on(RuntimeEntries.MONITOR_EXIT_R4, m -> monitors.merge(m.r[4], -1, Integer::sum));
        on(RuntimeEntries.THROW_EXCEPTION, m -> unwind(m, m.r[0], m.r[14] - 4));
        on(RuntimeEntries.SAVE_NATIVE_REGISTERS, m -> { });
        // The preemption entry clears the request, as the runtime's does (no other thread runs here),
        // and keeps r0-r3 and ip but not the flags.
        on(RuntimeEntries.PREEMPTION_ENTRY, m -> {
            memory.storeWord(switchRequest, 0);
            m.scrambleFlags();
        });
        on(RuntimeEntries.CHECK_STACK_OR_SWITCH, m -> memory.storeWord(switchRequest, 0));
        on(RuntimeEntries.CHECK_STACK_LIMIT, m -> { });
        on(RuntimeEntries.CHECK_FRAME_STACK_LIMIT, m -> { });
        on(RuntimeEntries.INITIALIZE_CLASS, m -> {
            int cls = m.r[0];
            if (initialized.add(cls)) {
                int body = memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER);
                m.callNested(body, 0);
            }
        });
        on(RuntimeEntries.LOOKUP_INTERFACE_TABLE, m -> {
            if (m.r[0] == 0) {
                throwBuiltin(m, "RuntimeSupport.trapNullPointer");
                return;
            }
            int node = memory.loadWord(memory.loadWord(m.r[0]) + ObjectLayout.TB_INTERFACE_TABLE);
            while (node != 0 && memory.loadWord(node) != m.r[12]) {
                node = memory.loadWord(node + 4);
            }
            if (node == 0) {
                throw m.stop("RuntimeSupport.trapError");
            }
            m.r[12] = node;
            m.clearZero();
        });
        for (String trap : new String[] {"RuntimeSupport.trapNullPointer", "RuntimeSupport.trapArrayIndex",
            "RuntimeSupport.trapClassCast", "RuntimeSupport.trapArithmetic"}) {
            int entry = RuntimeEntries.find(trap);
            on(entry, m -> throwBuiltin(m, trap));
        }
        machine.bind(ERROR_TRAP, m -> {
            throw m.stop("RuntimeSupport.trapError");
        });
        machine.bind(NO_CLASS_DEF_TRAP, m -> {
            throw m.stop("RuntimeSupport.trapNoClassDef");
        });
        for (MethodInfo o = MemberLookup.methodList(LinkFixture.cls("java.lang.Object")); o != null; o = o.next) {
            machine.bind(o.code, m -> { });
        }
        for (String name : new String[] {"java.lang.Throwable", "java.lang.Exception", "java.lang.RuntimeException"}) {
            machine.bind(MemberLookup.methodList(LinkFixture.cls(name)).code, m -> { });
        }
    }

    private int copyShape(int array) {
        int cls = classOf(array);
        int length = memory.loadWord(array + ObjectLayout.ARRAY_LENGTH);
        return newArray(cls, length);
    }

    /** Traps raise a java.lang.RuntimeException here (the trap's name is remembered as the last trap). */
    String lastTrap;

    private void throwBuiltin(ArmMachine m, String trap) {
        lastTrap = trap;
        unwind(m, newObject(LinkFixture.cls("java.lang.RuntimeException")), m.r[14] - 4);
    }

    /**
     * The unwinder: from the frame at fp, the first handler row whose range
     * holds the call site and whose class matches; synchronized frames
     * release their monitor (r4) on the way out. Registers r4-r9 are tracked
     * through the save areas of the frames left.
     */
    private void unwind(ArmMachine m, int exception, int site) {
        int fp = m.r[11];
        int bound = m.r[13];
        int address = site;
        int[] tracked = new int[6];
        System.arraycopy(m.r, 4, tracked, 0, 6);
        while (fp != 0) {
            int descriptor = memory.loadWord(fp - 8);
            if ((descriptor & 1) != 0) {
                for (int row = descriptor & ~3; (memory.loadWord(row) & ~1) != 0; row += 16) {
                    int catchClass = memory.loadWord(row + 12);
                    if (memory.loadWord(row) <= address && address < memory.loadWord(row + 4)
                            && (catchClass == 0 || ClassHierarchy.isAssignable(catchClass, classOf(exception)))) {
                        System.arraycopy(tracked, 0, m.r, 4, 6);
                        m.r[11] = fp;
                        m.r[13] = bound;
                        m.r[0] = exception;
                        m.r[15] = memory.loadWord(row + 8);
                        return;
                    }
                }
            }
            if ((descriptor & 2) != 0) {
                monitors.merge(tracked[0], -1, Integer::sum);
            }
            int saved = Math.min(6, (fp - 12 - Math.max(fp - 36, bound)) / 4);
            for (int i = 0; i < saved; i++) {
                tracked[i] = memory.loadWord(fp - 12 - 4 * saved + 4 * i);
            }
            address = memory.loadWord(fp - 4) - 4;
            bound = fp;
            fp = memory.loadWord(fp - 12);
        }
        throw new ArmMachine.Stop(lastTrap != null ? lastTrap : "uncaught exception", site);
    }

    // --- the sink --------------------------------------------------------------

    /**
     * Code blocks in the compiled region, data in the test image's data
     * region; every safepoint the compiler records is kept by key, as the
     * map words it handed over.
     */
    final class Sink extends CodeSink {
        /** Recorded maps: key (return address) to the map words, trailing zeros dropped. */
        final TreeMap<Integer, int[]> recorded = new TreeMap<>();
        /** Keys recorded twice. */
        final List<Integer> repeated = new ArrayList<>();
        /** allocData answers 0 while set. */
        boolean refuseData;
        /** At most this many bytes per code block (the back end then switches fragments). */
        int grant = Integer.MAX_VALUE;
        /** Every code block granted: its start and end. */
        final List<int[]> codeBlocks = new ArrayList<>();
        /** The last data area allocated for each owner (a method's handler table). */
        final Map<Object, Integer> dataOf = new HashMap<>();
        int blockEnd;
        int table;
        private boolean building;
        final Set<Integer> staticAddressWords = new HashSet<>();
        final Set<Integer> referenceWords = new HashSet<>();
        /** What could not be compiled or linked, by method, with the reason. */
        final List<String> failures = new ArrayList<>();

        /**
         * Set to a method's name: when its code is first placed, the sink acts
         * as a paged sink writing out everything placed so far (the loader's
         * relinking below that point), and no code word below it may be
         * written again. Branches handed over meanwhile wait in symbolBranches
         * until {@link #settleSymbolBranches}.
         */
        String flushBeforePlacing;
        int flushedBelow = CODE_BASE;
        /** Sites handed over as branches to symbols: site, instruction bits, symbol. */
        final List<int[]> symbolBranches = new ArrayList<>();

        @Override
        public int allocCode(Object owner, int size, int minimumSize) {
            if (owner instanceof MethodInfo && ((MethodInfo) owner).getName().equals(flushBeforePlacing)) {
                flushBeforePlacing = null;
                flushedBelow = blockEnd;
                for (int cls : compiling) {
                    Compiler.relinkClassChains(cls, flushedBelow);
                }
                compiler.relinkChains(flushedBelow);
            }
            int granted = Math.max(minimumSize, Math.min(size, grant));
            int start = memory.allocate(codeRegion, granted, 8);
            blockEnd = start + granted;
            codeBlocks.add(new int[] {start, blockEnd});
            return start;
        }

        @Override
        public int blockEnd() {
            return blockEnd;
        }

        @Override
        public void compileFailed(MethodInfo m, Throwable error) {
            failures.add(m.getName() + ": " + error);
        }

        @Override
        public int allocData(Object owner, int size) {
            if (refuseData && !building) {
                return 0;
            }
            int address = memory.allocate(link.image.data, size, 4);
            if (building) {
                table = address;
            }
            dataOf.put(owner, address);
            return address;
        }

        @Override
        public int allocPrimitiveStatics(int cls, int size) {
            return memory.allocate(link.image.data, size, 8);
        }

        @Override
        public int allocReferenceStatics(int cls, int count) {
            return memory.allocate(link.image.data, 4 * count, 4);
        }

        @Override
        public void writeReference(int address, int objectAddress) {
            referenceWords.add(address);
            memory.storeReference(address, objectAddress);
        }

        @Override
        public void writeStaticAddress(int address, int staticAddress) {
            staticAddressWords.add(address);
            memory.storeWord(address, staticAddress);
        }

        @Override
        public void writeCodeAddress(int address, int target, boolean absolute) {
            memory.storeCodeAddress(address, target);
        }

        @Override
        public void writeWord(int address, int value) {
            checkNotFlushed(address);
            super.writeWord(address, value);
        }

        @Override
        public void writeBranch(int address, int instruction, boolean absolute) {
            checkNotFlushed(address);
            super.writeBranch(address, instruction, absolute);
        }

        private void checkNotFlushed(int address) {
            if (address >= CODE_BASE && address < flushedBelow) {
                throw new Error("a code word written after its page went out: " + Integer.toHexString(address));
            }
        }

        @Override
        public int branchToSymbol(int address, int instruction, int symbol) {
            int s = symbol != 0 ? symbol : newSymbol();
            symbolBranches.add(new int[] {address, instruction, s});
            return s;
        }

        /** Gives every branch handed over its symbol's target, as loading the image would. */
        void settleSymbolBranches() {
            for (int[] b : symbolBranches) {
                int target = definedValue(b[2]);
                if (target == 0) {
                    throw new Error("a branch to symbol " + b[2] + ", which was never defined");
                }
                memory.storeWord(b[0], (b[1] & 0xFF000000) | ((target - b[0] - 8) >> 2 & 0xFFFFFF));
            }
        }

        @Override
        public void addSafepoint(int address, int[] words, int count) {
            record(address, java.util.Arrays.copyOf(words, count));
            super.addSafepoint(address, words, count);
        }

        @Override
        public void addShortSafepoint(int address, int bits) {
            record(address, new int[] {bits});
            super.addShortSafepoint(address, bits);
        }

        private void record(int address, int[] words) {
            if (recorded.put(address, SafepointMaps.trimmed(words, words.length)) != null) {
                repeated.add(address);
            }
        }

        @Override
        public void finishMaps() {
            building = true;
            table = 0;
            try {
                super.finishMaps();
            } finally {
                building = false;
            }
        }
    }
}
