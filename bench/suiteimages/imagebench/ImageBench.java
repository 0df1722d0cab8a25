package imagebench;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.ProgressListener;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.loader.load.ClassLoader;
import com.torv.loader.runtime.CompilerDriver;
import com.torv.vm.boot.Launcher;
import com.torv.vm.heap.MarkSweepCollector;

/**
 * Compiled suite images with their steps timed (bench/suite_images.sh),
 * paths under the device root:
 *
 * <pre>
 * compile ARCHIVE IMAGE REPACKED      compiles the archive into its image and writes the
 *                                     repacked archive; prints the figures of the compilation
 * load IMAGE REPACKED CLASS [ARG...]  installs the image, prints the time it took, runs CLASS
 * </pre>
 *
 * The heap in use is sampled at every progress step of the compilation
 * (each class of each phase): its largest value, garbage not yet collected
 * included, stands for the peak heap of the compilation.
 */
public final class ImageBench {
    private static int peakHeap;
    private static int bytecodeBytes;

    public static void main(String[] args) throws Throwable {
        if (args.length >= 4 && args[0].equals("compile")) {
            compile(args[1], args[2], args[3]);
        } else if (args.length >= 4 && args[0].equals("load")) {
            String[] rest = new String[args.length - 4];
            System.arraycopy(args, 4, rest, 0, rest.length);
            load(args[1], args[2], args[3], rest);
        } else {
            System.out.println("usage: imagebench.ImageBench compile ARCHIVE IMAGE REPACKED"
                    + " | load IMAGE REPACKED CLASS [ARG...]");
            System.exit(2);
        }
    }

    private static void compile(String archive, String image, String repacked) throws Throwable {
        int collections = MarkSweepCollector.collections();
        long pauses = MarkSweepCollector.totalPauseMicros();
        peakHeap = heapInUse();
        long start = System.currentTimeMillis();
        JarReader jar = new JarReader(NativeFile.openInputStream(archive, NativeFile.READ, false));
        CompilerDriver.compileSuite(jar, image, new ProgressListener() {
            public boolean setProgress(int percent) {
                int used = heapInUse();
                if (used > peakHeap) {
                    peakHeap = used;
                }
                // The loader's count is gone once the driver has reset it: the last one seen is the total.
                bytecodeBytes = Math.max(bytecodeBytes, ClassLoader.bytecodeBytesCompiled());
                return true;
            }
        });
        long compiled = System.currentTimeMillis();
        SeekableOutputStream out = NativeFile.openOutputStream(repacked, NativeFile.WRITE, false);
        try {
            out.setLength(0);
            jar.repack(out, 5, null);
        } finally {
            out.close();
        }
        jar.close();
        System.out.println("compile_ms " + (compiled - start));
        System.out.println("repack_ms " + (System.currentTimeMillis() - compiled));
        System.out.println("bytecode_bytes " + bytecodeBytes);
        System.out.println("peak_heap " + peakHeap);
        System.out.println("gc_count " + (MarkSweepCollector.collections() - collections));
        System.out.println("gc_ms " + (MarkSweepCollector.totalPauseMicros() - pauses) / 1000);
    }

    private static void load(String image, String repacked, String cls, String[] args) throws Throwable {
        long start = System.currentTimeMillis();
        SeekableInputStream in = NativeFile.openInputStream(repacked, NativeFile.READ, false);
        CompilerDriver.loadSuiteImage(new JarReader(in), image);
        System.out.println("load_ms " + (System.currentTimeMillis() - start));
        Launcher.runMain(cls, args);
    }

    private static int heapInUse() {
        Runtime runtime = Runtime.getRuntime();
        return (int) (runtime.totalMemory() - runtime.freeMemory());
    }

    private ImageBench() {
    }
}
