package loadbench;

import com.torv.io.JarEntry;
import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.loader.load.ClassLoader;
import com.torv.vm.boot.Launcher;
import com.torv.vm.heap.MarkSweepCollector;
import java.io.IOException;

/**
 * The archive road with its phases timed (bench/loading.sh): reads the
 * archive named by the first argument, defines its classes, links them,
 * prints the milliseconds of each phase and the bytecode bytes compiled,
 * then runs the archive's class named by the second argument with the
 * remaining arguments. With "-warm" first, the archive is loaded once
 * before, untimed, and the loader reset: the timed load then runs a
 * compiler whose code the emulator has already translated.
 */
public final class LoadBench {
    /** Milliseconds spent reading the archive in the last load. */
    private static long reading;
    /** The collector's count and pause total when the last load began. */
    private static int collections;
    private static long pauses;

    public static void main(String[] args) throws IOException {
        if (args.length > 0 && args[0].equals("-warm")) {
            String[] rest = new String[args.length - 1];
            System.arraycopy(args, 1, rest, 0, rest.length);
            load(rest[0]);
            args = rest;
        }
        long start = System.currentTimeMillis();
        load(args[0]);
        System.out.println("read_ms " + reading);
        System.out.println("define_ms " + ClassLoader.phaseMillis(0));
        System.out.println("prepare_ms " + ClassLoader.phaseMillis(1));
        System.out.println("verify_ms " + ClassLoader.phaseMillis(2));
        System.out.println("compile_ms " + ClassLoader.phaseMillis(3));
        System.out.println("bytecode_bytes " + ClassLoader.bytecodeBytesCompiled());
        System.out.println("load_ms " + (System.currentTimeMillis() - start));
        // The collections while loading, and their pauses, which are part of the phases above.
        System.out.println("gc_count " + (MarkSweepCollector.collections() - collections));
        System.out.println("gc_ms " + (MarkSweepCollector.totalPauseMicros() - pauses) / 1000);
        String[] rest = new String[args.length - 2];
        System.arraycopy(args, 2, rest, 0, rest.length);
        Launcher.runMain(args[1], rest);
    }

    /** Resets the loader, defines every class of the archive at path and links them. */
    private static void load(String path) throws IOException {
        long start = System.currentTimeMillis();
        collections = MarkSweepCollector.collections();
        pauses = MarkSweepCollector.totalPauseMicros();
        reading = 0;
        ClassLoader.reset();
        SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        JarReader jar = new JarReader(in);
        JarEntry[] entries = jar.getEntries();
        reading += System.currentTimeMillis() - start;
        int[] window = new int[2];
        for (int i = 0; i < entries.length; i++) {
            String name = entries[i].name;
            if (name.endsWith(".class")) {
                long before = System.currentTimeMillis();
                byte[] bytes = jar.readEntry(entries[i], window, true);
                reading += System.currentTimeMillis() - before;
                String className = name.substring(0, name.length() - 6).replace('/', '.');
                ClassLoader.defineClass(className, bytes, window[0], window[1]);
            }
        }
        ClassLoader.linkAll();
    }

    private LoadBench() {
    }
}
