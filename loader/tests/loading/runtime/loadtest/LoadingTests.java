package loadtest;

import com.torv.loader.load.ClassLoader;
import com.torv.loader.load.SwapRecords;
import com.torv.test.Checks;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.stacks.CodeNames;
import com.torv.vm.stacks.StackTrace;
import java.io.IOException;

/**
 * Classes defined from class-file bytes inside the runtime (the fixtures of
 * loader/tests/loading, compiled and preverified like ours and kept out of
 * the image), linked, verified and compiled into the runtime's heap sink,
 * and run: what they print against the JDK's output, the failures of bad
 * class files and of classes that need a failed one, the lookups and
 * reflection of java.lang.Class over loaded classes, stack traces, and the
 * swap file. Runs on the target only.
 */
public final class LoadingTests {
    private static final String FORMAT_ERROR = "class format error in loadfix.Square";

    public static int run() {
        Checks c = new Checks("class loading");
        try {
            badClassFiles(c);
            systemPackages(c);
            failedReadGivesNumbersBack(c);
            program(c);
            swapping(c);
            internTableRenewed(c);
        } finally {
            ClassLoader.reset();
        }
        return c.finish();
    }

    // --- helpers -----------------------------------------------------------------

    private static byte[] bytesOf(String name) {
        for (int i = 0; i < FixtureBytes.NAMES.length; i++) {
            if (FixtureBytes.NAMES[i].equals(name)) {
                return FixtureBytes.bytes(i);
            }
        }
        throw new IllegalArgumentException("no fixture " + name);
    }

    private static Object define(String name, byte[] bytes) {
        return ClassLoader.defineClass(name, bytes, 0, bytes.length);
    }

    /** Every fixture but Gone, which Missing extends and the suite leaves out. */
    private static void defineSuite() {
        for (int i = 0; i < FixtureBytes.NAMES.length; i++) {
            String name = FixtureBytes.NAMES[i];
            if (!name.equals("loadfix.Gone")) {
                byte[] bytes = FixtureBytes.bytes(i);
                define(name, bytes);
            }
        }
    }

    /** "ok" for a class in a good state, else the text of its load error; "absent" for no class. */
    private static String stateOf(String name) {
        int cls = ClassRegistry.findClass(name, true);
        if (cls == 0) {
            return "absent";
        }
        if (Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) >= 0) {
            return "ok";
        }
        Object error = Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_LOAD_ERROR));
        if (!(error instanceof Throwable)) {
            return "failed without error";
        }
        String text = ((Throwable) error).getMessage();
        return text != null ? text : error.toString();
    }

    private static byte[] copy(byte[] bytes, int length) {
        byte[] result = new byte[length];
        System.arraycopy(bytes, 0, result, 0, Math.min(length, bytes.length));
        return result;
    }

    // --- the cases -----------------------------------------------------------------

    /** Each damage to a class file fails that class with the format error; its name stays failed. */
    private static void badClassFiles(Checks c) {
        byte[] good = bytesOf("loadfix.Square");
        byte[] magic = copy(good, good.length);
        magic[0] ^= 0x01;
        byte[] major49 = copy(good, good.length);
        major49[6] = 0;
        major49[7] = 49;
        byte[] major44 = copy(good, good.length);
        major44[6] = 0;
        major44[7] = 44;
        byte[][] cases = {magic, copy(good, good.length - 1), copy(good, good.length + 1), major49, major44};
        String[] what = {"bad magic", "one byte short", "one byte extra", "major 49", "major 44"};
        for (int i = 0; i < cases.length; i++) {
            ClassLoader.reset();
            define("loadfix.Shape", bytesOf("loadfix.Shape"));
            define("loadfix.Base", bytesOf("loadfix.Base"));
            define("loadfix.Square", cases[i]);
            ClassLoader.linkAll();
            c.equal(FORMAT_ERROR, stateOf("loadfix.Square"), what[i]);
            c.equal("ok", stateOf("loadfix.Base"), what[i] + ": the good classes are linked");
            Throwable t = forNameError("loadfix.Square");
            c.check(t instanceof NoClassDefFoundError, what[i] + ": forName of the failed class: " + t);
        }
        // A name is read once: its second class file is not looked at.
        ClassLoader.reset();
        Object first = define("loadfix.Shape", bytesOf("loadfix.Shape"));
        Object again = define("loadfix.Shape", magic);
        c.check(first == again, "a second definition returns the first record");
        c.equal("ok", stateOf("loadfix.Shape"), "a second definition is not read");
    }

    private static Throwable forNameError(final String name) {
        return Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                Class.forName(name);
            }
        });
    }

    /** The runtime's packages are never defined from a suite; a look-alike prefix is no such package. */
    private static void systemPackages(Checks c) {
        String[] refused = {"java.lang.Foo", "javax.Foo", "com.torv.vm.Foo", "com.torv.Foo"};
        byte[] bytes = bytesOf("loadfix.Shape");
        for (int i = 0; i < refused.length; i++) {
            ClassLoader.reset();
            define(refused[i], bytes);
            c.equal("System packages not allowed for loaded class " + refused[i], stateOf(refused[i]), refused[i]);
        }
        ClassLoader.reset();
        define("com.torvx.Foo", bytes);
        c.check(stateOf("com.torvx.Foo").startsWith("class not found: com.torvx.Foo"),
                "com.torvx.Foo is read (and names another class): " + stateOf("com.torvx.Foo"));
    }

    /**
     * A reset starts the run-time intern table afresh: text interned before
     * gets a new canonical instance, which the old one interns to as well.
     */
    private static void internTableRenewed(Checks c) {
        ClassLoader.reset();
        define("loadfix.Shape", bytesOf("loadfix.Shape"));
        ClassLoader.linkAll();
        String canonical = unlisted().intern();
        c.check(canonical == unlisted().intern(), "equal text interns to one instance");
        ClassLoader.reset();
        String fresh = unlisted().intern();
        c.check(fresh != canonical, "after a reset the text interns to a new instance");
        c.check(canonical.intern() == fresh, "the instance from before the reset interns to the new one");
        c.check(fresh.intern() == fresh, "the new instance is canonical");
    }

    /** Text that no class of the image holds as a literal, made anew each call. */
    private static String unlisted() {
        return new StringBuffer("renewed ").append(40000 + 1234).toString();
    }

    /** The placeholders of a class that fails to read leave the table with it. */
    private static void failedReadGivesNumbersBack(Checks c) {
        byte[] fields = bytesOf("loadfix.Fields");
        ClassLoader.reset();
        define("loadfix.Fields", fields);
        c.check(ClassRegistry.nextNumber() <= -6, "a good read names its four field classes: " + ClassRegistry.nextNumber());
        ClassLoader.reset();
        define("loadfix.Fields", copy(fields, fields.length - 1));
        c.equal("class format error in loadfix.Fields", stateOf("loadfix.Fields"), "cut Fields");
        c.equal(-2, ClassRegistry.nextNumber(), "only the failed class keeps a number");
        c.equal("absent", stateOf("loadfix.Shape"), "its placeholders are gone");
        define("loadfix.Shape", bytesOf("loadfix.Shape"));
        c.equal(-2, ClassRegistry.numberOf(ClassRegistry.findClass("loadfix.Shape", true)),
                "the next class takes the number given back");
    }

    /** The whole suite: its output, its failures, and reflection over its classes. */
    private static void program(Checks c) {
        ClassLoader.reset();
        defineSuite();
        ClassLoader.linkAll();
        c.equal("ok", stateOf("loadfix.Program"), "Program");
        c.equal("missing class", stateOf("loadfix.Gone"), "a class only named");
        c.equal("missing class", stateOf("loadfix.Missing"), "a subclass of a missing class");
        c.check(stateOf("loadfix.CycleA").startsWith("circular super class: "), "CycleA: " + stateOf("loadfix.CycleA"));
        c.check(stateOf("loadfix.CycleB").startsWith("circular super class: "), "CycleB: " + stateOf("loadfix.CycleB"));
        c.equal(FixtureBytes.PROGRAM_OUTPUT, outputOf("loadfix.Program"), "Program prints what the JDK prints");
        // The code and its class records stay put through a collection (the
        // counts of the second run go on from the first's statics).
        System.gc();
        String shapes = FixtureBytes.PROGRAM_OUTPUT.substring(0, FixtureBytes.PROGRAM_OUTPUT.indexOf("total"));
        c.check(outputOf("loadfix.Program").startsWith(shapes), "Program again after a collection");
        Object program = classOf(c, "loadfix.Program");
        c.check(program != null && Heap.isImmovable(program) && !Heap.isImageObject(program),
                "a loaded class record is a pinned heap object");
        callsIntoFailedClass(c);
        forName(c);
        newInstance(c);
        assignability(c);
        stackTrace(c);
        interfaceCallOnAStranger(c);
    }

    private static Object classOf(Checks c, String name) {
        try {
            return Class.forName(name);
        } catch (Throwable t) {
            c.fail("forName " + name + ": " + t);
            return null;
        }
    }

    private static String outputOf(String name) {
        try {
            return Class.forName(name).newInstance().toString();
        } catch (Throwable t) {
            return "threw " + t;
        }
    }

    private static void callsIntoFailedClass(Checks c) {
        c.equal("before", outputOf("loadfix.CallsGone"), "a class calling a failed one runs");
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                ((Runnable) Class.forName("loadfix.CallsGone").newInstance()).run();
            }
        });
        c.check(t instanceof Error, "the call into the failed class traps: " + t);
        Throwable peek = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                ((Runnable) Class.forName("loadfix.Peek").newInstance()).run();
            }
        });
        c.check(peek instanceof Error, "a suite's call of the memory facade raises an error: " + peek);
        c.equal("partial", outputOf("loadfix.Partial"), "a method naming a missing class's members runs its other paths");
        Throwable store = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                ((Runnable) Class.forName("loadfix.Partial").newInstance()).run();
            }
        });
        c.check(store instanceof Error, "the path that reaches the missing member raises an error: " + store);
    }

    private static void forName(Checks c) {
        String[] names = {"loadfix/Program", ""};
        for (int i = 0; i < names.length; i++) {
            Throwable t = forNameError(names[i]);
            c.check(t instanceof ClassNotFoundException && names[i].equals(t.getMessage()),
                    "forName \"" + names[i] + "\": " + t);
        }
        ClassRegistry.findClassForLinking("loadfix.Later", false, true);
        Throwable placeholder = forNameError("loadfix.Later");
        c.check(placeholder instanceof ClassNotFoundException, "forName of a placeholder: " + placeholder);
        Throwable failed = forNameError("loadfix.Missing");
        c.check(failed instanceof NoClassDefFoundError && failed.getMessage() == null,
                "forName of a failed class: " + failed);
        c.check(forNameError("loadfix.Square") == null, "forName of a loaded class");
    }

    private static void newInstance(Checks c) {
        String[] names = {"loadfix.Shape", "loadfix.Base", "loadfix.Square", "loadfix.Hidden"};
        String[] expected = {"java.lang.InstantiationException", "java.lang.InstantiationException",
            "java.lang.InstantiationException", "java.lang.IllegalAccessException"};
        for (int i = 0; i < names.length; i++) {
            final String name = names[i];
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() throws Throwable {
                    Class.forName(name).newInstance();
                }
            });
            c.equal(expected[i], t == null ? "nothing" : t.getClass().getName(), "newInstance of " + name);
        }
    }

    private static void assignability(Checks c) {
        try {
            Class shape = Class.forName("loadfix.Shape");
            Class base = Class.forName("loadfix.Base");
            Class square = Class.forName("loadfix.Square");
            Class triangle = Class.forName("loadfix.Triangle");
            Class problem = Class.forName("loadfix.Problem");
            Class[][] pairs = {
                {shape, square}, {base, triangle}, {square, triangle}, {Object.class, shape},
                {RuntimeException.class, problem}, {problem, RuntimeException.class}, {shape, String.class},
                {Class.forName("[Lloadfix.Shape;"), Class.forName("[Lloadfix.Square;")},
                {Class.forName("[Lloadfix.Square;"), Class.forName("[Lloadfix.Shape;")},
            };
            boolean[] expected = {true, true, false, true, true, false, false, true, false};
            for (int i = 0; i < pairs.length; i++) {
                c.check(pairs[i][0].isAssignableFrom(pairs[i][1]) == expected[i],
                        pairs[i][0].getName() + " from " + pairs[i][1].getName());
            }
            Object made = Class.forName("loadfix.Program").newInstance();
            c.check(Class.forName("java.lang.Runnable").isInstance(made), "a loaded Runnable is a Runnable");
            c.check(!shape.isInstance(made) && !shape.isInstance(null), "Program is no Shape, null is nothing");
            c.equal("interface loadfix.Shape", shape.toString(), "an interface's toString");
            c.check(shape.isInterface() && !square.isInterface() && Class.forName("[Lloadfix.Shape;").isArray(),
                    "isInterface and isArray");
        } catch (Throwable t) {
            c.fail("assignability: " + t);
        }
    }

    private static void stackTrace(Checks c) {
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                Class.forName("loadfix.Tracer").newInstance().toString();
            }
        });
        c.check(t instanceof IllegalStateException, "Tracer throws: " + t);
        String first = CodeNames.nameForAddress(StackTrace.entry(t, 0));
        c.equal("loadfix.Tracer.inner", String.valueOf(first), "the innermost frame names the loaded method");
        boolean caller = false;
        for (int n = 1; StackTrace.entry(t, n) != 0; n++) {
            caller |= "loadfix.Tracer.toString".equals(CodeNames.nameForAddress(StackTrace.entry(t, n)));
        }
        c.check(caller, "the trace names the loaded caller");
    }

    /**
     * Stranger is defined with its interface Shape renamed to Plain: the call
     * through Shape that AsksShape compiled against it raises the interface
     * lookup's Error, its trace starting in the calling method.
     */
    private static void interfaceCallOnAStranger(Checks c) {
        c.equal("9", outputOf("loadfix.AsksShape"), "a call through Shape on a Square");
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                ((Runnable) Class.forName("loadfix.AsksShape").newInstance()).run();
            }
        });
        c.equal("java.lang.Error", t == null ? "nothing" : t.getClass().getName(),
                "a receiver without the interface");
        c.equal("loadfix.AsksShape.areaOf", t == null ? "" : String.valueOf(CodeNames.nameForAddress(StackTrace.entry(t, 0))),
                "the Error's trace starts at the call");
    }

    // --- the swap file -------------------------------------------------------------

    /** A swap file in memory; fails with the given text on writes or reads when asked to. */
    private static final class MemorySwap implements SwapRecords.Output, SwapRecords.Input {
        private byte[] data = new byte[1024];
        private int size;
        private final String failWrite;
        private final String failRead;

        MemorySwap(String failWrite, String failRead) {
            this.failWrite = failWrite;
            this.failRead = failRead;
        }

        public int position() {
            return size;
        }

        public void write(byte[] bytes, int offset, int length) throws IOException {
            if (failWrite != null) {
                throw new IOException(failWrite);
            }
            if (size + length > data.length) {
                data = copy(data, Math.max(2 * data.length, size + length));
            }
            System.arraycopy(bytes, offset, data, size, length);
            size += length;
        }

        public void readFully(int position, byte[] bytes, int offset, int length) throws IOException {
            if (failRead != null) {
                throw new IOException(failRead);
            }
            if (position < 0 || length < 0 || position + length > size) {
                throw new IOException("read past the swap file");
            }
            System.arraycopy(data, position, bytes, offset, length);
        }
    }

    private static void swapping(Checks c) {
        ClassLoader.reset();
        MemorySwap swap = new MemorySwap(null, null);
        ClassLoader.enableSwapping(swap, swap);
        defineSuite();
        c.check(swap.size > 0 && ClassLoader.isSwapping(), "defined classes went to the swap file");
        ClassLoader.linkAll();
        c.check(!ClassLoader.isSwapping(), "linking ends swapping");
        c.equal(FixtureBytes.PROGRAM_OUTPUT, outputOf("loadfix.Program"), "Program linked from the swap file");

        ClassLoader.reset();
        MemorySwap full = new MemorySwap("disk full", null);
        ClassLoader.enableSwapping(full, full);
        define("loadfix.Shape", bytesOf("loadfix.Shape"));
        c.equal("disk full", stateOf("loadfix.Shape"), "a failed swap write fails the class with its text");

        ClassLoader.reset();
        MemorySwap unreadable = new MemorySwap(null, "read error");
        ClassLoader.enableSwapping(unreadable, unreadable);
        define("loadfix.Shape", bytesOf("loadfix.Shape"));
        c.equal("ok", stateOf("loadfix.Shape"), "written to the swap file");
        ClassLoader.linkAll();
        c.equal("read error", stateOf("loadfix.Shape"), "a failed read-back fails the class with its text");

        // Another writer of the swap file changes a record between two read-backs.
        ClassLoader.reset();
        MemorySwap changed = new MemorySwap(null, null);
        ClassLoader.enableSwapping(changed, changed);
        define("loadfix.Shape", bytesOf("loadfix.Shape"));
        define("loadfix.Base", bytesOf("loadfix.Base"));
        changed.data[changed.size - 1] ^= 0x20;
        ClassLoader.linkAll();
        c.equal("ok", stateOf("loadfix.Shape"), "an unchanged record reads back");
        c.equal("swap record changed on disk", stateOf("loadfix.Base"), "a changed record fails its class");
    }

    private LoadingTests() {
    }
}
