package com.torv.loader.runtime;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;

/**
 * Loads a program packed as an archive at run time: the archive under the
 * device root is opened and compiled into memory by the compiler driver,
 * into the runtime's heap sink (entry a/b/C.class is class a.b.C); the
 * archive then serves the program's resources.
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
        try {
            SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
            if (in == null) {
                System.err.println("torv: no archive " + path);
                return false;
            }
            // The heap sink places the code where it runs, and keeps the method lists that main is found by.
            CompilerDriver.compileIntoMemory(new JarReader(in), null, CompilerDriver.KEEP_SINK);
        } catch (IOException e) {
            System.err.println("torv: " + path + ": " + e.getMessage());
            return false;
        } catch (CompilerException e) {
            System.err.println("torv: " + path + ": " + e.getMessage());
            return false;
        } catch (OutOfMemoryError e) {
            // Half-linked classes cannot run: the program is not started.
            System.err.println("torv: " + path + ": out of memory while its classes were loaded");
            return false;
        }
        return true;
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
