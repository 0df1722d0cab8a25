package com.torv.loader.runtime;

import com.torv.io.JarEntry;
import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.loader.load.ClassLoader;
import com.torv.vm.ClassSource;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;

/**
 * Loads a program packed as an archive at run time: the archive under the
 * device root is opened, the loader reset, every ".class" entry defined
 * (entry a/b/C.class is class a.b.C) and everything linked into the
 * runtime's heap sink; the archive then serves the program's resources.
 *
 * A damaged archive (its directory, a compression method, an entry's CRC)
 * refuses the whole program before any of it runs. A bad class inside a
 * sound archive only fails that class, with the loader's warning.
 */
public final class ArchiveRoad {
    private ArchiveRoad() {
    }

    /**
     * Loads every class of the archive at path; false, with the reason on
     * System.err, when the archive cannot be read or its classes do not fit
     * the heap.
     */
    public static boolean load(String path) {
        JarReader jar;
        try {
            SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
            if (in == null) {
                System.err.println("torv: no archive " + path);
                return false;
            }
            jar = new JarReader(in);
            ClassRegistry.setClassSource(null);
            ClassLoader.reset();
            JarEntry[] entries = jar.getEntries();
            int[] window = new int[2];
            for (int i = 0; i < entries.length; i++) {
                String name = entries[i].name;
                if (name.endsWith(".class")) {
                    byte[] bytes = jar.readEntry(entries[i], window, true);
                    ClassLoader.defineClass(className(name), bytes, window[0], window[1]);
                }
            }
            ClassLoader.linkAll();
        } catch (IOException e) {
            System.err.println("torv: " + path + ": " + e.getMessage());
            ClassLoader.reset();
            return false;
        } catch (OutOfMemoryError e) {
            // Half-linked classes cannot run: the program is not started.
            ClassLoader.reset();
            System.err.println("torv: " + path + ": out of memory while its classes were loaded");
            return false;
        }
        ClassRegistry.setClassSource(new ClassSource(jar));
        return true;
    }

    /** The class an entry name holds: its path without ".class", '.' between the parts. */
    private static String className(String entryName) {
        return entryName.substring(0, entryName.length() - ".class".length()).replace('/', '.');
    }

    /**
     * Whether a class of the loaded program can run: loaded and linked; the
     * reason is printed when it cannot.
     */
    public static boolean isRunnable(String className) {
        int cls = ClassRegistry.findClass(className, true);
        if (cls == 0 || ClassRegistry.numberOf(cls) > 0) {
            System.err.println("torv: no class " + className + " in the archive");
            return false;
        }
        if (com.torv.vm.Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE) < 0
                || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_LINKED) == 0) {
            System.err.println("torv: class " + className + " could not be loaded");
            return false;
        }
        return true;
    }
}
