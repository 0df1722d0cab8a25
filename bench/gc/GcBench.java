/**
 * The collector under a binary-trees workload: short-lived trees of
 * increasing depth beside a long-lived one. Prints the collections, their
 * pauses and the allocation throughput.
 */
public class GcBench {
    static final class Node {
        Node left;
        Node right;
    }

    /** Bytes of one node: header words and two fields. */
    static final int NODE_BYTES = 20;
    static long nodes;

    static Node tree(int depth) {
        nodes++;
        Node n = new Node();
        if (depth > 0) {
            n.left = tree(depth - 1);
            n.right = tree(depth - 1);
        }
        return n;
    }

    static int digits(String text) {
        int value = 0;
        for (int i = 0; i < text.length(); i++) {
            value = value * 10 + (text.charAt(i) - '0');
        }
        return value;
    }

    static int check(Node n) {
        return n.left == null ? 1 : 1 + check(n.left) + check(n.right);
    }

    public static void main(String[] args) {
        int maxDepth = args.length > 0 ? digits(args[0]) : 12;
        long start = System.currentTimeMillis();
        int collectionsBefore = com.torv.vm.heap.MarkSweepCollector.collections();
        int compactionsBefore = com.torv.vm.heap.Compactor.runs();
        Node longLived = tree(maxDepth);
        int checksum = 0;
        for (int depth = 4; depth <= maxDepth; depth += 2) {
            int iterations = 1 << (maxDepth - depth + 4);
            for (int i = 0; i < iterations; i++) {
                checksum += check(tree(depth));
            }
        }
        checksum += check(longLived);
        long millis = System.currentTimeMillis() - start;
        if (millis < 1) {
            millis = 1;
        }
        int collections = com.torv.vm.heap.MarkSweepCollector.collections() - collectionsBefore;
        int allocatedKb = (int) (nodes * NODE_BYTES / 1024);
        int pausesMs = (int) (com.torv.vm.heap.MarkSweepCollector.totalPauseMicros() / 1000);
        int longestMs = (int) (com.torv.vm.heap.MarkSweepCollector.longestPauseMicros() / 1000);
        System.out.println("checksum " + checksum);
        System.out.println("collections " + collections + ", pauses " + pausesMs + " ms in all, longest "
                + longestMs + " ms");
        int compactions = com.torv.vm.heap.Compactor.runs() - compactionsBefore;
        int compactingMs = (int) (com.torv.vm.heap.Compactor.totalPauseMicros() / 1000);
        System.out.println("compactions " + compactions + ", " + compactingMs + " ms in all");
        System.out.println("allocated " + allocatedKb + " KB in " + (int) millis + " ms: "
                + (int) (allocatedKb * 1000L / millis) + " KB/s");
    }
}
