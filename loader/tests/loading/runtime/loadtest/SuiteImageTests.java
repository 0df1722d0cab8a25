package loadtest;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.ProgressListener;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.loader.code.CodeSpace;
import com.torv.loader.load.ClassLoader;
import com.torv.loader.runtime.CompilerDriver;
import com.torv.loader.runtime.CompilerException;
import com.torv.test.Checks;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;

/**
 * The compiler driver inside the runtime, over the fixtures' archive that
 * the test's device root holds ("/suiteimages/app.jar"; elsewhere nothing
 * is checked): a suite compiled into its image with the progress heard, a
 * damaged image refused 600 times with every block given back and nothing
 * installed, then the good image loaded where other blocks were taken
 * first, its classes found by name and run; a cancelled compilation; and
 * (its own area) the same suite compiled into memory by the memory sink.
 */
public final class SuiteImageTests {
    private static final String DIR = "/suiteimages/";
    private static final String ARCHIVE = DIR + "app.jar";
    private static final String IMAGE = DIR + "app.image";

    public static int run() {
        Checks c = new Checks("suite images");
        if (!NativeFile.isFile(ARCHIVE)) {
            return c.finish();
        }
        try {
            compiled(c);
            refusedThenGood(c);
            cancelled(c);
        } catch (Throwable t) {
            c.fail("stopped by " + t);
        } finally {
            ClassRegistry.setClassSource(null);
            ClassLoader.reset();
        }
        return c.finish();
    }

    /** The same suite compiled into memory by the memory sink. */
    public static int runInMemory() {
        Checks c = new Checks("suite in memory");
        if (!NativeFile.isFile(ARCHIVE)) {
            return c.finish();
        }
        try {
            intoMemory(c);
        } catch (Throwable t) {
            c.fail("stopped by " + t);
        } finally {
            ClassRegistry.setClassSource(null);
            ClassLoader.reset();
        }
        return c.finish();
    }

    private static JarReader archive() throws IOException {
        return new JarReader(NativeFile.openInputStream(ARCHIVE, NativeFile.READ, false));
    }

    /** Percentages heard, in order; answers false from the call numbered stopAt on (never for -1). */
    static final class Listener implements ProgressListener {
        final int stopAt;
        int calls;
        int last = -1;
        boolean decreased;

        Listener(int stopAt) {
            this.stopAt = stopAt;
        }

        public boolean setProgress(int percent) {
            if (percent < last) {
                decreased = true;
            }
            last = percent;
            calls++;
            return stopAt < 0 || calls < stopAt;
        }
    }

    private static void compiled(Checks c) throws Throwable {
        Listener heard = new Listener(-1);
        CompilerDriver.compileSuite(archive(), IMAGE, heard);
        c.check(NativeFile.isFile(IMAGE), "the image is written");
        c.check(heard.calls > 10 && !heard.decreased && heard.last == 100,
                "progress rises to 100: " + heard.calls + " calls, last " + heard.last);
        c.check(ClassRegistry.findClass("loadfix.Program", true) == 0,
                "nothing of the suite stays loaded after it was compiled into a file");
    }

    private static byte[] read(String path) throws IOException {
        SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        byte[] bytes = new byte[in.length()];
        in.readFully(bytes, 0, bytes.length);
        in.close();
        return bytes;
    }

    private static void write(String path, byte[] bytes) throws IOException {
        SeekableOutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.setLength(0);
        out.write(bytes, 0, bytes.length);
        out.close();
    }

    private static int codeOf(JarReader jar, String path) {
        try {
            CompilerDriver.loadSuiteImage(jar, path);
            return -1;
        } catch (CompilerException e) {
            return e.code;
        }
    }

    private static void refusedThenGood(Checks c) throws Throwable {
        byte[] good = read(IMAGE);
        byte[] bad = new byte[good.length];
        System.arraycopy(good, 0, bad, 0, good.length);
        bad[good.length / 2] ^= 0x10;
        write(DIR + "bad.image", bad);
        JarReader resources = archive();
        int used = CodeSpace.usedBlocks();
        int refused = 0;
        for (int i = 0; i < 600; i++) {
            if (codeOf(resources, DIR + "bad.image") == 3) {
                refused++;
            }
        }
        c.equal(600, refused, "a changed image is refused every time with code 3");
        c.equal(used, CodeSpace.usedBlocks(), "every block of the refused loads given back");
        c.check(ClassRegistry.getClassSource() == null && ClassRegistry.findClass("loadfix.Program", true) == 0,
                "nothing of a refused image is installed");
        c.equal(2, codeOf(resources, DIR + "none.image"), "a missing image is code 2");

        // Blocks taken first place the pages elsewhere.
        CodeSpace other = new CodeSpace();
        int[] taken = new int[5];
        c.check(other.allocate(5, taken, CodeSpace.PAGE_SIZE), "blocks taken before the load");
        c.equal(-1, codeOf(resources, IMAGE), "the good image loads after 600 refusals");
        Class program = Class.forName("loadfix.Program");
        int record = Memory.addressOf(program);
        c.equal("loadfix.Program", program.getName(), "forName answers the installed class");
        c.check(Memory.loadWord(record + ObjectLayout.CLASS_CONSTRUCTOR) != 0,
                "its constructor is installed: flags " + Integer.toHexString(ClassRegistry.flagsOf(record)));
        c.equal(FixtureBytes.PROGRAM_OUTPUT, outputOf("loadfix.Program"), "its Program prints what the JDK prints");
        Class shape = Class.forName("loadfix.Shape");
        c.check(shape.isAssignableFrom(Class.forName("loadfix.Square")), "installed classes are found by name");
        c.check(ClassRegistry.getClassSource() != null, "the repacked archive is the class source");
        other.release();
    }

    private static String outputOf(String name) throws Exception {
        return Class.forName(name).newInstance().toString();
    }

    private static void cancelled(Checks c) throws Throwable {
        String path = DIR + "cancelled.image";
        int code = -1;
        try {
            CompilerDriver.compileSuite(archive(), path, new Listener(3));
        } catch (CompilerException e) {
            code = e.code;
        }
        c.equal(0, code, "a cancelling listener stops the compilation with code 0");
        c.check(!NativeFile.isFile(path), "and leaves no file");
    }

    private static void intoMemory(Checks c) throws Throwable {
        CompilerDriver.compileIntoMemory(archive(), null, 0);
        c.equal(FixtureBytes.PROGRAM_OUTPUT, outputOf("loadfix.Program"), "compiled into memory, Program runs");
    }

    private SuiteImageTests() {
    }
}
