package bench;

/**
 * Runs one kernel, named by the first argument, and prints its checksum, the
 * time the kernel took by the wall clock inside the program, and the heap
 * the run used. "hello" prints one line at once, for start-up timing.
 */
public final class Main {
    public static void main(String[] args) {
        if (args.length != 1) {
            System.out.println("usage: bench.Main sieve|fib|nbody|strings|bintrees|quicksort|hashtable|calls|vector|files|dtoa|strtod|hello");
            System.exit(2);
        }
        String kernel = args[0];
        if (kernel.equals("hello")) {
            System.out.println("hello");
            return;
        }
        int usedBefore = heapInUse();
        long start = System.currentTimeMillis();
        int checksum;
        if (kernel.equals("sieve")) {
            checksum = Sieve.run();
        } else if (kernel.equals("fib")) {
            checksum = Fib.run();
        } else if (kernel.equals("nbody")) {
            checksum = NBody.run();
        } else if (kernel.equals("strings")) {
            checksum = Strings.run();
        } else if (kernel.equals("bintrees")) {
            checksum = BinaryTrees.run();
        } else if (kernel.equals("quicksort")) {
            checksum = QuickSort.run();
        } else if (kernel.equals("hashtable")) {
            checksum = HashtableWorkload.run();
        } else if (kernel.equals("calls")) {
            checksum = Calls.run();
        } else if (kernel.equals("vector")) {
            checksum = VectorWorkload.run();
        } else if (kernel.equals("files")) {
            checksum = com.torv.io.FileBench.run();
        } else if (kernel.equals("dtoa")) {
            checksum = NumberText.dtoa();
        } else if (kernel.equals("strtod")) {
            checksum = NumberText.strtod();
        } else {
            System.out.println("unknown kernel: " + kernel);
            System.exit(2);
            return;
        }
        long millis = System.currentTimeMillis() - start;
        System.out.println("checksum " + checksum);
        System.out.println("time_ms " + (int) millis);
        System.out.println("heap_used " + (heapInUse() - usedBefore));
    }

    private static int heapInUse() {
        // Through Runtime, which answers the heap's own figures: the kernels
        // also run as a suite (bench/loading.sh), which sees no runtime class.
        Runtime runtime = Runtime.getRuntime();
        return (int) (runtime.totalMemory() - runtime.freeMemory());
    }
}
