package com.torv.ams;

import com.torv.io.JarEntry;
import com.torv.io.JarReader;
import com.torv.util.CompactVector;
import com.torv.util.StringUtil;
import java.io.IOException;
import java.io.InputStream;

/**
 * The application manager's platform services: the one platform object
 * (the listener of the manager's exception reports), the events the
 * manager reports to the host, the HTTP User-Agent and the archive-entry
 * operations.
 */
public class Platform implements AmsEventListener {
    private static Platform instance;
    private static String userAgent;

    protected Platform() {
    }

    /** The platform object, made on first use. */
    public static synchronized Platform getInstance() {
        if (instance == null) {
            instance = new Platform();
        }
        return instance;
    }

    /** A report only waits until no other thread holds this object's monitor. */
    public synchronized void awaitMonitor(Object event) {
    }

    public static int notifyHost(int type, int subtype) {
        return notifyHost(type, subtype, null);
    }

    /**
     * Reports an event of the manager to the host and answers the host's
     * reply: a text object (a URL, a message) goes with it; other objects
     * are the manager's own and stay here. The port layer of this device
     * acts on platform requests (type 10) and on the task manager's screen
     * (type 19); every other event is answered 0.
     */
    public static int notifyHost(int type, int subtype, Object object) {
        return notifyAmsEvent(type, subtype, object instanceof String ? (String) object : null);
    }

    private static native int notifyAmsEvent(int type, int subtype, String text);

    public static CompactVector newVector() {
        return new CompactVector(10, 0);
    }

    /** True when no test-kit cycle is under way. */
    public static boolean isTestRunnerUrlAbsent() {
        return Main.currentState().testRunnerUrl == null;
    }

    /**
     * The User-Agent of the manager's HTTP requests: the property
     * "microedition.ua.default", else the platform, profiles and
     * configuration properties; made once.
     */
    public static String getUserAgent() {
        if (userAgent == null) {
            String ua = System.getProperty("microedition.ua.default");
            if (ua == null) {
                ua = System.getProperty("microedition.platform") + " Profile/" + System.getProperty("microedition.profiles")
                        + " Configuration/" + System.getProperty("microedition.configuration");
            }
            userAgent = ua;
        }
        return userAgent;
    }

    /**
     * The archive's first entry named name (letters A-Z compared without
     * case when ignoreCase); null when there is none or the archive has no
     * entry list.
     */
    public static JarEntry findJarEntry(JarReader jar, String name, boolean ignoreCase) throws IOException {
        JarEntry[] entries = jar.getEntries();
        if (entries == null || name == null) {
            return null;
        }
        for (int i = 0; i < entries.length; i++) {
            String entryName = entries[i].name;
            if (ignoreCase ? StringUtil.equalsIgnoreCaseAscii(entryName, name) : entryName.equals(name)) {
                return entries[i];
            }
        }
        return null;
    }

    /** The bytes of the archive's first entry named name (as findJarEntry finds it); null when absent. */
    public static byte[] readJarEntry(JarReader jar, String name, boolean ignoreCase) throws IOException {
        JarEntry entry = findJarEntry(jar, name, ignoreCase);
        if (entry == null) {
            return null;
        }
        int[] window = new int[2];
        byte[] data = jar.readEntry(entry, window, true);
        if (window[0] == 0 && window[1] == data.length) {
            return data;
        }
        byte[] copy = new byte[window[1]];
        System.arraycopy(data, window[0], copy, 0, window[1]);
        return copy;
    }

    /**
     * The stream of the archive's first entry named name (with unescape,
     * both names compared after URI unescaping); null when the archive has
     * no entries or none matches. The running suite's class source reads
     * its resources through it.
     */
    public static InputStream getJarEntryStream(JarReader jar, String name, boolean unescape) throws IOException {
        JarEntry[] entries = jar.getEntries();
        if (entries == null) {
            return null;
        }
        String wanted = unescape ? unescaped(name) : name;
        for (int i = 0; i < entries.length; i++) {
            String entryName = unescape ? unescaped(entries[i].name) : entries[i].name;
            if (entryName.equals(wanted)) {
                return jar.getInputStream(entries[i]);
            }
        }
        return null;
    }

    /** A name with a broken escape is compared as it stands. */
    private static String unescaped(String name) {
        try {
            return StringUtil.unescapeUri(name);
        } catch (IllegalArgumentException e) {
            return name;
        }
    }

    /**
     * Opens an HTTP connection for the manager's downloads. The runtime
     * has no HTTP connection yet: every location is refused.
     */
    public static Object openHttp(String url, int mode) throws IOException {
        throw new javax.microedition.io.ConnectionNotFoundException(url);
    }
}
