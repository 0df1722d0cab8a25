package java.lang;

import com.torv.vm.heap.Heap;

/** The running VM: its heap and its end. */
public class Runtime {
    private static Runtime runtime;

    private Runtime() {
    }

    /** The one Runtime, made on the first call. */
    public static Runtime getRuntime() {
        if (runtime == null) {
            runtime = new Runtime();
        }
        return runtime;
    }

    /** System.exit, with its permission check. */
    public void exit(int status) {
        System.exit(status);
    }

    /** Bytes of the heap free for allocation now. */
    public long freeMemory() {
        return Heap.freeMemory();
    }

    /** Bytes of the heap in use and free. */
    public long totalMemory() {
        return Heap.totalMemory();
    }

    /** Runs the garbage collector. */
    public void gc() {
        Heap.collect();
    }
}
