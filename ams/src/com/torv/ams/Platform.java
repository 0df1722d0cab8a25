package com.torv.ams;

import com.torv.io.JarEntry;
import com.torv.io.JarReader;
import com.torv.util.StringUtil;
import java.io.IOException;
import java.io.InputStream;

/** The application manager's services to the runtime below it. */
public final class Platform {
    /**
     * The stream of the archive's first entry named name (with unescape,
     * both names compared after URI unescaping); null when the archive has
     * no entries or none matches.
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

    private Platform() {
    }
}
