package torvtest;

import com.torv.test.Checks;
import com.torv.vm.boot.PropertyProvider;
import com.torv.vm.boot.VMControl;

/**
 * System.getProperty over its sources: the port layer's store (where a
 * "-D" option and the port's own settings live) before the image's table,
 * and an installed provider last, asked only for keys neither knows.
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
        provider(c);
        return c.finish();
    }

    /** Answers every key with "provided:" and the key, and keeps the keys it was asked, one per line. */
    static final class RecordingProvider implements PropertyProvider {
        final StringBuffer asked = new StringBuffer();

        public String getProperty(String key) {
            asked.append(key).append('\n');
            return key.equals("torvtest.provider.unknown") ? null : "provided:" + key;
        }
    }

    private static void provider(Checks c) {
        RecordingProvider provider = new RecordingProvider();
        PropertyProvider previous = VMControl.setPropertyProvider(provider);
        try {
            c.equal("from-command-line", System.getProperty("torvtest.defined"), "with a provider: the port layer first");
            c.equal("MIDP-2.0", System.getProperty("microedition.profiles"), "with a provider: then the image");
            c.equal("provided:torvtest.provider.only", System.getProperty("torvtest.provider.only"),
                    "with a provider: then the provider");
            c.check(System.getProperty("torvtest.provider.unknown") == null, "a key the provider does not know is null");
            c.equal("torvtest.provider.only\ntorvtest.provider.unknown\n", provider.asked.toString(),
                    "the provider is asked only for keys the port layer and the image lack");
            boolean empty = false;
            try {
                System.getProperty("");
            } catch (IllegalArgumentException e) {
                empty = true;
            }
            c.check(empty && provider.asked.length() == 49, "the empty key is refused before the provider");
        } finally {
            PropertyProvider mine = VMControl.setPropertyProvider(previous);
            c.check(mine == provider, "setPropertyProvider returns the provider it replaces");
        }
        c.check(System.getProperty("torvtest.provider.only") == null, "without the provider the key is unknown again");
    }

    private PropertyTests() {
    }
}
