package com.torv.vm;

import com.torv.ams.Platform;
import com.torv.io.JarReader;
import com.torv.util.StringUtil;
import java.io.IOException;
import java.io.InputStream;

/**
 * Where the running suite's resources come from: the entries of its
 * archive. Its classes never come from here (they are compiled at install
 * time), and neither do class files as resources.
 */
public final class ClassSource {
    private final JarReader jar;

    public ClassSource(JarReader jar) {
        this.jar = jar;
    }

    /**
     * The stream of the entry that the resource path names once normalised
     * (without a leading '/'); null for a null name, a path that climbs out
     * of the archive, a class file, a missing entry and an entry that cannot
     * be read.
     */
    public InputStream getResourceAsStream(String name) {
        if (name == null) {
            return null;
        }
        String path;
        try {
            path = StringUtil.normalizePath(name, null);
        } catch (IllegalArgumentException e) {
            return null;
        }
        if (path.startsWith("/")) {
            path = path.substring(1);
        }
        if (path.endsWith(".class")) {
            return null;
        }
        try {
            return Platform.getJarEntryStream(jar, path, false);
        } catch (IOException e) {
            return null;
        }
    }
}
