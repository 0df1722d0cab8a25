package torvtest;

import com.torv.ams.Platform;
import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.test.Checks;
import com.torv.vm.ClassSource;
import com.torv.vm.classes.ClassRegistry;
import java.io.IOException;
import java.io.InputStream;

/**
 * Class.getResourceAsStream through the running suite's class source, over
 * the archive "resources.jar" that Python's zipfile wrote at build time into
 * the device root's "jarfixtures" folder (classlib/tests/jar); and the
 * manager's entry lookup. Without a source every resource is null. Without
 * the folder (the device roots of the other runs) only that is checked.
 * Runs inside the runtime.
 */
public final class ClassSourceTests {
    private static final String ARCHIVE = "/jarfixtures/resources.jar";

    public static int run() {
        Checks c = new Checks("class source");
        c.check(ClassRegistry.getClassSource() == null, "no source while no suite runs");
        c.check(ClassSourceTests.class.getResourceAsStream("/top.txt") == null, "so no resource either");
        if (NativeFile.getType(ARCHIVE) != 1) {
            System.out.println("class source: no " + ARCHIVE + " in this device root, the archive is not checked");
            return c.finish();
        }
        JarReader jar = null;
        try {
            jar = new JarReader(NativeFile.openInputStream(ARCHIVE, NativeFile.READ, false));
            ClassRegistry.setClassSource(new ClassSource(jar));
            resources(c);
            entryLookup(c, jar);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        } finally {
            ClassRegistry.setClassSource(null);
            try {
                if (jar != null) {
                    jar.close();
                }
            } catch (IOException e) {
                c.fail("closing the archive: " + e);
            }
        }
        return c.finish();
    }

    /** The whole stream as ISO-8859-1 text, or null for no stream. */
    private static String text(InputStream in) throws IOException {
        if (in == null) {
            return null;
        }
        StringBuffer out = new StringBuffer();
        for (int b; (b = in.read()) >= 0;) {
            out.append((char) b);
        }
        in.close();
        return out.toString();
    }

    private static void resources(Checks c) throws IOException {
        Class here = ClassSourceTests.class;
        // name asked for, the text expected (null: no stream)
        String[][] cases = {
            {"data.txt", "in the package\n"},
            {"sub/deep.txt", "below the package\n"},
            {"sub/../data.txt", "in the package\n"},
            {"/top.txt", "at the top\n"},
            {"//top.txt", "at the top\n"},
            {"/torvtest/./data.txt", "in the package\n"},
            {"../top.txt", "at the top\n"},
            {"/../top.txt", null},
            {"Thing.class", null},
            {"/torvtest/Thing.class", null},
            {"missing.txt", null},
            {"top.txt", null},
            {"/", null},
            {"", null},
        };
        for (int i = 0; i < cases.length; i++) {
            String got = text(here.getResourceAsStream(cases[i][0]));
            String want = cases[i][1];
            c.check(want == null ? got == null : want.equals(got),
                    "getResourceAsStream(\"" + cases[i][0] + "\"): expected " + want + ", got " + got);
        }
        c.check(here.getResourceAsStream(null) == null, "a null name");
        c.equal("at the top\n", text(Object.class.getResourceAsStream("../../top.txt")),
                "a class of another package climbs from its own");
        c.equal("at the top\n", text(int[].class.getResourceAsStream("/top.txt")), "an array class's absolute name");
    }

    private static void entryLookup(Checks c, JarReader jar) throws IOException {
        c.equal("in the package\n", text(Platform.getJarEntryStream(jar, "torvtest/data.txt", false)), "an exact name");
        c.check(Platform.getJarEntryStream(jar, "torvtest%2Fdata.txt", false) == null, "an escaped name as it stands");
        c.equal("in the package\n", text(Platform.getJarEntryStream(jar, "torvtest%2Fdata%2etxt", true)),
                "an escaped name unescaped");
        c.check(Platform.getJarEntryStream(jar, "top.txt%", true) == null, "a broken escape is compared as it stands");
        c.check(Platform.getJarEntryStream(jar, "TOP.TXT", false) == null, "names are compared with their case");
    }

    private ClassSourceTests() {
    }
}
