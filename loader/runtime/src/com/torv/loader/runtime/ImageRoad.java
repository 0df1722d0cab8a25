package com.torv.loader.runtime;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.load.ClassLoader;
import com.torv.vm.boot.VMControl;
import java.io.IOException;

/**
 * The two commands of compiled suites, standing in for the installer and
 * the launcher; every path is under the device root:
 *
 * <pre>
 * -compile ARCHIVE IMAGE REPACKED        compiles the archive's classes into IMAGE and
 *                                        writes its other entries to REPACKED (no class files)
 * -image IMAGE REPACKED CLASS [ARG...]   runs CLASS's main from the image, resources
 *                                        from the repacked archive
 * </pre>
 *
 * A failure prints its reason and ends the VM with status 3; a compilation
 * that fails leaves neither file behind.
 */
public final class ImageRoad {
    private static final int EXIT_DONE = 0;
    private static final int EXIT_FAILED = 3;
    /** Deflated entries that save less than this per cent are stored in the repacked archive. */
    private static final int MIN_SAVING = 5;

    private ImageRoad() {
    }

    /**
     * Handles args[first] when it is one of these commands: -1 when the VM
     * is to end (the compile command, or a failure), else the index of the
     * class whose main is to run next. Any other argument: first.
     */
    public static int start(String[] args, int first) {
        String command = args[first];
        if (command.equals("-compile")) {
            if (args.length - first != 4) {
                return fail("-compile takes an archive, the image to write and the repacked archive to write");
            }
            VMControl.exit(compile(args[first + 1], args[first + 2], args[first + 3]) ? EXIT_DONE : EXIT_FAILED);
            return -1;
        }
        if (command.equals("-image")) {
            if (args.length - first < 4) {
                return fail("-image takes an image, its repacked archive and the class whose main to run");
            }
            if (!load(args[first + 1], args[first + 2]) || !ArchiveRoad.isRunnable(args[first + 3])) {
                VMControl.exit(EXIT_FAILED);
                return -1;
            }
            return first + 3;
        }
        return first;
    }

    private static int fail(String text) {
        System.err.println("torv: " + text);
        VMControl.exit(EXIT_FAILED);
        return -1;
    }

    /** Compiles the archive into its image and writes the repacked archive; false with the reason printed. */
    static boolean compile(String archive, String image, String repacked) {
        JarReader jar = null;
        boolean done = false;
        boolean imageWritten = false;
        boolean repacking = false;
        try {
            SeekableInputStream in = NativeFile.openInputStream(archive, NativeFile.READ, false);
            if (in == null) {
                System.err.println("torv: no archive " + archive);
                return false;
            }
            jar = new JarReader(in);
            CompilerDriver.compileSuite(jar, image, null);
            imageWritten = true;
            repacking = true;
            SeekableOutputStream out = NativeFile.openOutputStream(repacked, NativeFile.WRITE, false);
            try {
                out.setLength(0);
                jar.repack(out, MIN_SAVING, null);
            } finally {
                out.close();
            }
            done = true;
        } catch (IOException e) {
            System.err.println("torv: " + archive + ": " + e.getMessage());
        } catch (CompilerException e) {
            System.err.println("torv: " + archive + ": not compiled (" + e.code + "): " + e.getMessage());
        } catch (ImageFullError e) {
            // The image's capacity, or a page group that could not be written.
            System.err.println("torv: " + archive + ": " + e.getMessage());
        } catch (OutOfMemoryError e) {
            System.err.println("torv: " + archive + ": out of memory while its classes were compiled");
        } finally {
            ClassLoader.reset();
            if (jar != null) {
                try {
                    jar.close();
                } catch (IOException e) {
                    // Read to the end already.
                }
            }
            // Files of this run only: a failure before them leaves what was there.
            if (!done && imageWritten) {
                deleteQuietly(image);
            }
            if (!done && repacking) {
                deleteQuietly(repacked);
            }
        }
        return done;
    }

    /** Installs the image with the repacked archive for its resources; false with the reason printed. */
    static boolean load(String image, String repacked) {
        try {
            SeekableInputStream in = NativeFile.openInputStream(repacked, NativeFile.READ, false);
            if (in == null) {
                System.err.println("torv: no archive " + repacked);
                return false;
            }
            CompilerDriver.loadSuiteImage(new JarReader(in), image);
            return true;
        } catch (IOException e) {
            System.err.println("torv: " + repacked + ": " + e.getMessage());
        } catch (CompilerException e) {
            System.err.println("torv: image refused (" + e.code + "): " + e.getMessage());
        }
        return false;
    }

    private static void deleteQuietly(String path) {
        try {
            if (NativeFile.isFile(path)) {
                NativeFile.delete(path);
            }
        } catch (IOException e) {
            System.err.println("torv: cannot delete " + path);
        }
    }
}
