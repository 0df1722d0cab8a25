package com.torv.loader.runtime;

import com.torv.io.JarEntry;
import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.ProgressListener;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.loader.code.CodeSink;
import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.image.CompiledImageReader;
import com.torv.loader.image.Compression;
import com.torv.loader.image.FileImageSink;
import com.torv.loader.image.MemoryCodeSink;
import com.torv.loader.load.ClassLoader;
import com.torv.loader.load.LoadProgress;
import com.torv.system.Device;
import com.torv.vm.ClassSource;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;

/**
 * Turns a suite's archive into compiled code: into its compiled image at
 * installation, or into memory to run at once; and makes an installed
 * suite's image the source of its classes. The work is the loader's, the
 * compiler's, the sinks' and the image reader's; the driver orders the
 * phases, picks the sink, retries once with the swap file after running
 * out of memory, and cleans up on every exit.
 *
 * One compilation or image load runs at a time in the VM (the class's
 * monitor): installing an image replaces the tables a compilation uses.
 * Whatever leaves a compilation, the heap sink is current again, the
 * loader forgets the half-made suite, the swap file is gone and the
 * progress listener has been dropped; a failed image file is deleted.
 */
public final class CompilerDriver {
    /** Sink modes: a memory sink, the image-file sink, execute in place (not built), no sink of its own. */
    public static final int MEMORY = 0;
    public static final int FILE = 1;
    public static final int IN_PLACE = 2;
    public static final int NO_SINK = 3;
    /** Flag bit of mode 0: keep the heap sink instead of a memory sink. */
    public static final int KEEP_SINK = 1;
    /** The writer parameter of suite images. */
    static final int PARAMETER = 0;
    /** Per cent of a class's progress that defining it takes. */
    private static final int DEFINE_WEIGHT = 30;

    private static String swapPath;
    private static NativeFile swapFile;

    static {
        RuntimeSuiteServices.install();
    }

    private CompilerDriver() {
    }

    /** The compression of image files written; the zlib natives but in the driver's tests. */
    private static Compression writerCompression = ImageStreams.ZLIB;

    /**
     * Test setting: the compression the image writer uses, so that a test
     * can make the compressor fail; null restores the zlib natives.
     */
    public static void setWriterCompression(Compression compression) {
        synchronized (CompilerDriver.class) {
            writerCompression = compression != null ? compression : ImageStreams.ZLIB;
        }
    }

    /**
     * Compiles every class of the archive into a compiled image at
     * imagePath. On any failure the file is closed and deleted and the
     * first failure is passed on.
     */
    public static void compileSuite(Object jarReader, String imagePath, Object listener)
            throws IOException, CompilerException {
        compileSuite(jarReader, imagePath, imagePath, listener);
    }

    /**
     * compileSuite writing the image at imagePath, a temporary file, for
     * the path finalPath it will be renamed to: the image's integrity code
     * covers the path it is loaded from, so an image is bound to its final
     * name, never to the temporary one.
     */
    public static void compileSuite(Object jarReader, String imagePath, String finalPath, Object listener)
            throws IOException, CompilerException {
        if (finalPath == null) {
            throw new NullPointerException();
        }
        synchronized (CompilerDriver.class) {
            SeekableOutputStream out = NativeFile.openOutputStream(imagePath, NativeFile.WRITE, false);
            boolean written = false;
            try {
                compile(jarReader, listener, FILE, out, finalPath, 0);
                out.close();
                written = true;
            } finally {
                if (!written) {
                    try {
                        out.close();
                    } catch (IOException e) {
                        // The first failure is the one reported.
                    }
                    try {
                        NativeFile.delete(imagePath);
                    } catch (IOException e) {
                        // Nothing more can be done about a file that cannot go.
                    }
                }
            }
        }
    }

    /**
     * Makes the compiled image at imagePath the running suite, with the
     * archive as the source of its resources. A missing image is
     * CompilerException 2; any image that cannot be used is 3, and then
     * nothing of it is installed and its blocks are given back.
     */
    public static void loadSuiteImage(Object jarReader, String imagePath) throws CompilerException {
        synchronized (CompilerDriver.class) {
            RuntimeSuiteServices.install();
            SeekableInputStream in;
            try {
                in = NativeFile.openInputStream(imagePath, NativeFile.READ, false);
            } catch (IOException e) {
                throw new CompilerException(CompilerException.UNUSABLE_IMAGE, imagePath + ": " + e.getMessage());
            }
            if (in == null) {
                throw new CompilerException(CompilerException.NO_IMAGE, "no compiled image " + imagePath);
            }
            CodeSpace space = new CodeSpace();
            ClassRegistry.setClassSource(null);
            ClassLoader.reset();
            try {
                new CompiledImageReader(space, ImageStreams.input(in), ImageStreams.ZLIB, imageKey(), imagePath,
                        PARAMETER);
            } catch (Throwable e) {
                space.release();
                ClassLoader.reset();
                String text = e.getMessage() != null ? e.getMessage() : e.toString();
                throw new CompilerException(CompilerException.UNUSABLE_IMAGE, imagePath + ": " + text);
            } finally {
                try {
                    in.close();
                } catch (IOException e) {
                    // The image was read whole or refused already.
                }
            }
            ClassRegistry.setClassSource(new ClassSource((JarReader) jarReader));
        }
    }

    /** Compiles the archive's classes into memory and makes the archive the source of its resources. */
    public static void compileIntoMemory(Object jarReader, Object listener, int flags)
            throws IOException, CompilerException {
        synchronized (CompilerDriver.class) {
            ClassRegistry.setClassSource(null);
            compile(jarReader, listener, MEMORY, null, null, flags);
            ClassRegistry.setClassSource(new ClassSource((JarReader) jarReader));
        }
    }

    /**
     * The compilation: one attempt, and after running out of memory one more
     * with the swap file. Answers the sink's finishing result (0).
     */
    static int compile(Object jarReader, Object listener, int mode, SeekableOutputStream out, String path, int flags)
            throws IOException, CompilerException {
        synchronized (CompilerDriver.class) {
            RuntimeSuiteServices.install();
            if (mode == IN_PLACE) {
                throw new Error("execute-in-place images are not supported");
            }
            JarReader jar = (JarReader) jarReader;
            boolean swapping = false;
            while (true) {
                int result = 0;
                boolean done = false;
                boolean retry = false;
                CodeSink sink = null;
                try {
                    ClassLoader.reset();
                    CodeSpace space = mode == NO_SINK ? new CodeSpace() : null;
                    if (out != null) {
                        out.setLength(0);
                        out.seek(0);
                    }
                    sink = createSink(mode, out, path, flags, space);
                    if (sink != null) {
                        CodeSink.setCurrent(sink);
                    }
                    if (swapping) {
                        System.out.println("KELP: Compiling with swapping enabled.");
                        openSwapFile();
                    }
                    ClassLoader.startProgress(progress(listener), countClassEntries(jar), DEFINE_WEIGHT);
                    ClassLoader.setCompilerMode(flags);
                    if (!loadClasses(jar)) {
                        throw new CompilerException(CompilerException.NOTHING_COMPILED,
                                ClassLoader.isCancelled() ? "cancelled" : "no class in the archive");
                    }
                    ClassLoader.linkAll();
                    if (ClassLoader.isCancelled()) {
                        throw new CompilerException(CompilerException.NOTHING_COMPILED, "cancelled");
                    }
                    result = finishSink(sink, mode);
                    done = true;
                } catch (OutOfMemoryError e) {
                    if (e instanceof ImageFullError || swapping) {
                        System.out.println("KELP Warning: Out of memory.");
                        throw e;
                    }
                    retry = true;
                } finally {
                    CodeSink.setCurrent(HeapCodeSink.instance());
                    if (!done && sink instanceof MemoryCodeSink) {
                        ((MemoryCodeSink) sink).codeSpace().release();
                    }
                    if (mode != MEMORY || !done) {
                        ClassLoader.reset();
                    }
                    if (swapping) {
                        closeSwapFile();
                    }
                    ClassLoader.endProgress();
                }
                if (!retry) {
                    return result;
                }
                swapping = true;
            }
        }
    }

    /** The sink of a mode: mode 0 a memory sink (none with KEEP_SINK), mode 1 an image-file sink, else none. */
    static CodeSink createSink(int mode, SeekableOutputStream out, String path, int flags, CodeSpace space)
            throws IOException {
        if (mode == MEMORY) {
            return (flags & KEEP_SINK) != 0 ? null : new SuiteSinks.InMemory(new CodeSpace());
        }
        if (mode == FILE) {
            return new SuiteSinks.ToFile(ImageStreams.file(out, path), writerCompression, imageKey(), path, PARAMETER);
        }
        return null;
    }

    /**
     * The sink's finishing step: the image file's rest; the memory sink was
     * finished by the loader's link step, which made the suite live.
     */
    static int finishSink(CodeSink sink, int mode) throws IOException {
        if (mode == FILE) {
            return ((FileImageSink) sink).finishSuite();
        }
        return 0;
    }

    /**
     * Defines every class entry of the archive; true when at least one was
     * processed and the listener did not cancel. Entries are marked so
     * that a repack leaves them out.
     */
    static boolean loadClasses(JarReader jar) throws IOException {
        JarEntry[] entries = jar.getEntries();
        int[] window = new int[2];
        boolean processed = false;
        for (int i = 0; i < entries.length; i++) {
            if (ClassLoader.isCancelled()) {
                return false;
            }
            JarEntry entry = entries[i];
            if (!entry.name.endsWith(".class")) {
                continue;
            }
            String name = entry.name.substring(0, entry.name.length() - 6).replace('/', '.');
            int known = ClassRegistry.findClass(name, true);
            if (known != 0 && (ClassRegistry.flagsOf(known) & ObjectLayout.CLASS_LINKED) != 0) {
                System.out.println("KELP Warning: attempt to override class " + name);
            } else {
                byte[] bytes = jar.readEntry(entry, window, true);
                if (bytes == null) {
                    throw new Error(name + " not found");
                }
                ClassLoader.defineClass(name, bytes, window[0], window[1]);
            }
            entry.omit = true;
            processed = true;
        }
        return processed && !ClassLoader.isCancelled();
    }

    /** Entries whose names end in ".class". */
    static int countClassEntries(JarReader jar) throws IOException {
        JarEntry[] entries = jar.getEntries();
        int n = 0;
        for (int i = 0; i < entries.length; i++) {
            if (entries[i].name.endsWith(".class")) {
                n++;
            }
        }
        return n;
    }

    /** Opens (empty) the swap file in the base folder and hands both its sides to the loader. */
    static void openSwapFile() throws IOException {
        if (swapPath == null) {
            String base = System.getProperty("File.basedir");
            swapPath = (base != null ? base : "") + "swapfile1.dat";
        }
        makeFolders(swapPath);
        NativeFile file = NativeFile.open(swapPath, NativeFile.READ_WRITE, false);
        swapFile = file;
        file.truncate(0);
        SwapFile swap = new SwapFile(file);
        ClassLoader.enableSwapping(swap, swap);
    }

    /** Makes every missing folder above the file at path (a fresh device has no base folder yet). */
    private static void makeFolders(String path) throws IOException {
        for (int slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
            String folder = path.substring(0, slash + 1);
            if (NativeFile.getType(folder) == -1) {
                NativeFile.mkdir(folder);
            }
        }
    }

    /** Takes the swap file back from the loader and deletes it. */
    static void closeSwapFile() {
        ClassLoader.disableSwapping();
        NativeFile file = swapFile;
        swapFile = null;
        if (file != null) {
            try {
                file.close();
            } catch (IOException e) {
                // Deleting is what matters.
            }
        }
        if (swapPath != null) {
            try {
                NativeFile.delete(swapPath);
            } catch (IOException e) {
                // A swap file that cannot be deleted is emptied by the next compilation.
            }
        }
    }

    /** The device's image key; an IOException when the port keeps none. */
    private static byte[] imageKey() throws IOException {
        byte[] key = new byte[32];
        if (!Device.imageKey(key)) {
            throw new IOException("no image key on this device");
        }
        return key;
    }

    /** The listener as the loader hears progress; null for none. */
    private static LoadProgress progress(Object listener) {
        if (listener == null) {
            return null;
        }
        final ProgressListener l = (ProgressListener) listener;
        return new LoadProgress() {
            public boolean progress(int percent) {
                return l.setProgress(percent);
            }
        };
    }
}
