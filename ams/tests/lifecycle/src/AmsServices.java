import com.torv.ams.AmsEventListener;
import com.torv.ams.AmsEventListeners;
import com.torv.ams.InstalledSuite;
import com.torv.ams.LifecycleProbe;
import com.torv.ams.Platform;
import com.torv.ams.RegistryNode;
import com.torv.ams.Scheduler;
import com.torv.ams.SuiteRecord;
import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * The manager's platform services and suite records over the fixture files
 * of the device root (stored.jar and packed.jar hold "Data/Info.TXT";
 * app.jad; the suite s1_ with both a ".jah" and a "suite.jar"): one line
 * per answer.
 */
public class AmsServices {
    public static void main(String[] args) throws IOException {
        jarEntries("stored.jar");
        jarEntries("packed.jar");
        System.out.println("user agent: " + Platform.getUserAgent());
        records();
        listeners();
    }

    private static void jarEntries(String path) throws IOException {
        JarReader jar = new JarReader(NativeFile.openInputStream(path, NativeFile.READ, false));
        System.out.println(path + ": exact " + (Platform.findJarEntry(jar, "Data/Info.TXT", false) != null)
                + ", other case " + (Platform.findJarEntry(jar, "data/info.txt", false) != null)
                + ", other case ignored " + (Platform.findJarEntry(jar, "DATA/info.txt", true) != null)
                + ", absent " + Platform.readJarEntry(jar, "Data/Other.TXT", true));
        byte[] bytes = Platform.readJarEntry(jar, "data/INFO.txt", true);
        System.out.println(path + ": " + bytes.length + " bytes, " + new String(bytes, "UTF-8").trim());
        jar.close();
    }

    private static void records() throws IOException {
        SuiteRecord plain = new SuiteRecord();
        plain.init("app.jad", null, Scheduler.RUN_CLASS_ROOT);
        System.out.println("jad: class " + plain.getMidletClass() + ", name " + plain.getAttribute("MIDlet-Name")
                + ", url " + plain.getJadUrl()
                + ", path " + plain.getPath());
        LifecycleProbe.forceDomain("maximum");
        System.out.println("forced domain: " + plain.getProtectionDomain().getName());

        DataOutputStream out = new DataOutputStream(
                NativeFile.openOutputStream("/Windows/appdb/s1_suite.utf", NativeFile.WRITE, false));
        out.writeUTF("MIDlet-Name");
        out.writeUTF("Installed");
        out.writeUTF("MIDlet-Jar-RSA-SHA1");
        out.writeUTF("c2lnbmVk");
        out.writeUTF("MIDlet-1");
        out.close();
        RegistryNode node = new RegistryNode();
        node.root = "s1_";
        node.domain = "untrusted";
        RegistryNode midlet = new RegistryNode();
        midlet.className = "demo.Chosen";
        InstalledSuite installed = new InstalledSuite();
        installed.init(node, midlet);
        byte[] info = installed.getResource("/Data/Info.TXT");
        System.out.println("installed: " + installed.getAttribute("MIDlet-Name") + ", half pair "
                + installed.getAttribute("MIDlet-1") + ", class " + installed.getMidletClass() + ", signed "
                + installed.isSigned() + ", " + new String(info, "UTF-8").trim());
        System.out.println("installed domain: " + installed.getProtectionDomain().getName());
    }

    private static void listeners() {
        final Throwable[] seen = new Throwable[2];
        AmsEventListeners.addListenerA(new AmsEventListener() {
            public void awaitMonitor(Object event) {
                seen[0] = (Throwable) event;
            }
        });
        AmsEventListeners.addListenerA(Platform.getInstance());
        AmsEventListeners.addListenerB(new AmsEventListener() {
            public void awaitMonitor(Object event) {
                seen[1] = (Throwable) event;
            }
        });
        RuntimeException thrown = new RuntimeException("from a callback");
        AmsEventListeners.notifyA(thrown, "handler", "source");
        System.out.println("list A got it " + (seen[0] == thrown) + ", list B " + (seen[1] == null ? "not" : "too"));
        AmsEventListeners.notifyB(thrown, null, null);
        System.out.println("list B got it " + (seen[1] == thrown));
    }
}
