package torvtest;

import com.torv.test.Checks;

/**
 * System.getProperty over its sources: the port layer's store (where a
 * "-D" option and the port's own settings live) before the image's table.
 * The test run passes -Dtorvtest.defined=from-command-line and
 * -Dmicroedition.configuration=overridden.
 */
public final class PropertyTests {
    public static int run() {
        Checks c = new Checks("properties");
        c.equal("from-command-line", System.getProperty("torvtest.defined"), "a -D option");
        c.equal("overridden", System.getProperty("microedition.configuration"), "a -D option shadows the image's table");
        c.equal("MIDP-2.0", System.getProperty("microedition.profiles"), "the image's table");
        c.equal("\\", System.getProperty("file.separator"), "the port layer's default shadows the image's table");
        c.check(System.getProperty("torvtest.never.defined") == null, "an unknown key is null");
        boolean empty = false;
        try {
            System.getProperty("");
        } catch (IllegalArgumentException e) {
            empty = true;
        }
        c.check(empty, "the empty key: IllegalArgumentException");
        boolean nullKey = false;
        try {
            System.getProperty(null);
        } catch (NullPointerException e) {
            nullKey = true;
        }
        c.check(nullKey, "a null key: NullPointerException");
        return c.finish();
    }

    private PropertyTests() {
    }
}
