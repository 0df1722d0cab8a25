package java.lang;

import com.torv.vm.boot.PropertyProvider;
import com.torv.vm.boot.RomImage;
import com.torv.vm.boot.VMControl;
import com.torv.vm.threads.MIDletMap;
import java.io.PrintStream;

/** Access to the runtime's services. */
public final class System {
    /** The console; the same stream as err. */
    public static final PrintStream out;
    /** The console; the same stream as out. */
    public static final PrintStream err;
    /** A stream that drops all output, kept for whoever must print nowhere. */
    private static final PrintStream discarding = new PrintStream(new DiscardingOutputStream());

    static {
        PrintStream console = new PrintStream(new ConsoleOutputStream());
        out = console;
        err = console;
    }

    private System() {
    }

    /**
     * Copies length elements of src from srcPos into dst from dstPos, as if
     * through a temporary array when src and dst are the same array.
     * NullPointerException for a null array, ArrayStoreException for objects
     * that are not arrays or whose elements do not fit, and
     * ArrayIndexOutOfBoundsException for a range outside either array.
     */
    public static void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length) {
        com.torv.vm.objects.ArrayCopy.arraycopy(src, srcPos, dst, dstPos, length);
    }

    /** The time in milliseconds since 1970-01-01 00:00 UTC. */
    public static native long currentTimeMillis();

    /** The hash code Object.hashCode would give, whatever the class's own hashCode does; 0 for null. */
    public static int identityHashCode(Object object) {
        return object == null ? 0 : com.torv.vm.objects.VM.identityHashCode(object);
    }

    /**
     * A system property: the port layer's (registry values, "-D" options
     * and its own settings, later ones first), else the image's built-in
     * one, else the installed property provider's; null when none knows it.
     */
    public static String getProperty(String key) {
        if (key.length() == 0) {
            throw new IllegalArgumentException();
        }
        String value = portProperty(key);
        if (value == null) {
            value = RomImage.getProperty(key);
        }
        if (value == null) {
            PropertyProvider provider = VMControl.propertyProvider();
            if (provider != null) {
                value = provider.getProperty(key);
            }
        }
        return value;
    }

    private static native String portProperty(String key);

    /** Runs the garbage collector. */
    public static void gc() {
        com.torv.vm.heap.Heap.collect();
    }

    /**
     * Ends the VM with the status code. A thread of a MIDlet task without
     * trust gets SecurityException instead and the VM runs on.
     */
    public static void exit(int status) {
        MIDletMap task = MIDletMap.current();
        if (task != null && (task.trustflags & MIDletMap.TRUSTED) == 0) {
            throw new SecurityException();
        }
        VMControl.exit(status);
        // exit never returns: the VM ends at the next switch to the port
        // layer, and until then this thread must not run on.
        if (com.torv.vm.threads.Scheduler.current != com.torv.vm.threads.Scheduler.hostThread) {
            while (true) {
                com.torv.vm.threads.ThreadRecord.sleep(1000000L);
            }
        }
    }
}
