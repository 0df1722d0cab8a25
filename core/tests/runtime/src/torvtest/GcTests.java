package torvtest;

import com.torv.test.Checks;
import java.lang.ref.WeakReference;

/**
 * The collector under load: structures kept alive across many collections
 * keep their contents, garbage is reclaimed (the run fits a small heap),
 * weak references are cleared only when their referent is only weakly
 * reachable. In a heap of under a megabyte the area also checks that at
 * least a hundred collections ran.
 */
public final class GcTests {
    static final class Node {
        Node left;
        Node right;
        int value;

        Node(Node left, Node right, int value) {
            this.left = left;
            this.right = right;
            this.value = value;
        }
    }

    static Node tree(int depth) {
        return depth == 0 ? new Node(null, null, 1) : new Node(tree(depth - 1), tree(depth - 1), depth);
    }

    static int count(Node n) {
        return n == null ? 0 : 1 + count(n.left) + count(n.right);
    }

    public static int run() {
        Checks c = new Checks("gc");
        int before = com.torv.vm.heap.MarkSweepCollector.collections();
        boolean smallHeap = com.torv.vm.heap.Heap.totalMemory() < 1024 * 1024;
        binaryTrees(c, smallHeap);
        longList(c);
        arrays(c);
        freshBlocksZeroed(c);
        heldInLocals(c);
        strings(c);
        deepRecursion(c);
        threads(c);
        weakReferences(c);
        finalizers(c);
        int collections = com.torv.vm.heap.MarkSweepCollector.collections() - before;
        c.check(collections > 0, "collections ran: " + collections);
        if (smallHeap) {
            c.check(collections >= 100, "at least a hundred collections in a small heap: " + collections);
        }
        return c.finish();
    }

    /** Short-lived trees beside one that lives through every collection. */
    private static void binaryTrees(Checks c, boolean untilHundred) {
        Node kept = tree(10);
        int start = com.torv.vm.heap.MarkSweepCollector.collections();
        int built = 0;
        boolean right = true;
        for (int i = 0; i < 20000; i++) {
            right &= count(tree(7)) == 255;
            built++;
            if (i >= 300 && (!untilHundred || com.torv.vm.heap.MarkSweepCollector.collections() - start >= 110)) {
                break;
            }
        }
        c.check(right, "every short-lived tree complete (" + built + " built)");
        c.equal(2047, count(kept), "the long-lived tree keeps every node");
    }

    /** Long enough that marking it by recursion would overflow any thread stack; small enough for 512 KB. */
    private static final int LIST_LENGTH = 6000;

    /** A list marked without deep recursion. */
    private static void longList(Checks c) {
        Node head = null;
        for (int i = 0; i < LIST_LENGTH; i++) {
            head = new Node(head, null, i);
            if (i % 1000 == 0) {
                tree(6); // garbage between the links
            }
        }
        System.gc();
        int n = 0;
        long sum = 0;
        for (Node p = head; p != null; p = p.left) {
            sum += p.value;
            n++;
        }
        c.equal(LIST_LENGTH, n, "a " + LIST_LENGTH + "-node list survives");
        c.check(sum == (LIST_LENGTH - 1L) * LIST_LENGTH / 2, "its values are intact");
    }

    /** Arrays of every element type, filled, kept across collections and checked. */
    /**
     * Blocks handed out again after a collection start zeroed, the small ones
     * cleared word by word and the larger ones by the block clear, whose
     * count is exact.
     */
    private static void freshBlocksZeroed(Checks c) {
        boolean zero = true;
        for (int round = 0; round < 20; round++) {
            for (int length = 1; length < 300; length += 13) {
                int[] dirty = new int[length];
                for (int i = 0; i < length; i++) {
                    dirty[i] = -1;
                }
            }
            byte[] big = new byte[5000];
            for (int i = 0; i < big.length; i++) {
                big[i] = (byte) 0xA5;
            }
            System.gc();
            for (int length = 1; length < 300; length += 13) {
                int[] fresh = new int[length];
                for (int i = 0; i < length; i++) {
                    zero &= fresh[i] == 0;
                }
            }
            byte[] again = new byte[5000];
            for (int i = 0; i < again.length; i++) {
                zero &= again[i] == 0;
            }
        }
        c.check(zero, "blocks reused after a collection start zeroed");
        // Word counts and whole granules at a word address (the heap's).
        int[] words = new int[20];
        int first = com.torv.vm.Memory.addressOf(words) + com.torv.vm.layout.ObjectLayout.ARRAY_ELEMENTS + 4;
        int[] counts = {0, 4, 8, 32, 64};
        for (int k = 0; k < counts.length; k++) {
            for (int i = 0; i < words.length; i++) {
                words[i] = i + 1;
            }
            com.torv.vm.natives.RuntimeSupport.clearMemory(first, counts[k]);
            int cleared = counts[k] / 4;
            boolean exact = true;
            for (int i = 0; i < words.length; i++) {
                exact &= words[i] == (i >= 1 && i <= cleared ? 0 : i + 1);
            }
            c.check(exact, "a block clear of " + counts[k] + " bytes writes exactly those");
        }
    }

    /**
     * Objects held only in locals (registers) while the next allocation
     * ends the allocator's run or collects; the arrays between them vary in
     * size, so runs end at every offset, and their elements start at zero.
     */
    private static void heldInLocals(Checks c) {
        int start = com.torv.vm.heap.MarkSweepCollector.collections();
        boolean right = true;
        for (int i = 0; i < 30000 && right; i++) {
            Node a = new Node(null, null, i);
            Node b = new Node(a, null, i + 1);
            int[] between = new int[i % 45];
            Node d = new Node(a, b, i + 2);
            right = d.left == a && d.right == b && b.left == a && a.left == null && b.right == null
                    && a.value == i && b.value == i + 1 && d.value == i + 2 && between.length == i % 45
                    && (between.length == 0 || between[between.length - 1] == 0);
            if (between.length > 0) {
                between[between.length - 1] = -1;
            }
        }
        c.check(right, "objects held in locals across allocations keep their fields");
        c.check(com.torv.vm.heap.MarkSweepCollector.collections() > start, "and collections ran among them");
    }

    private static void arrays(Checks c) {
        boolean[] z = new boolean[300];
        byte[] b = new byte[300];
        char[] ch = new char[300];
        short[] s = new short[300];
        int[] in = new int[300];
        long[] l = new long[300];
        float[] f = new float[300];
        double[] d = new double[300];
        Object[] o = new Object[300];
        for (int i = 0; i < 300; i++) {
            z[i] = i % 3 == 0;
            b[i] = (byte) i;
            ch[i] = (char) (i + 1000);
            s[i] = (short) (i * 7);
            in[i] = i * 100003;
            l[i] = (long) i << 40;
            f[i] = i / 4.0f;
            d[i] = i / 8.0;
            o[i] = new int[] {i};
        }
        for (int round = 0; round < 50; round++) {
            Object[] junk = new Object[100];
            for (int j = 0; j < junk.length; j++) {
                junk[j] = new long[8];
            }
        }
        System.gc();
        boolean same = true;
        for (int i = 0; i < 300; i++) {
            same &= z[i] == (i % 3 == 0) && b[i] == (byte) i && ch[i] == (char) (i + 1000) && s[i] == (short) (i * 7)
                    && in[i] == i * 100003 && l[i] == (long) i << 40 && f[i] == i / 4.0f && d[i] == i / 8.0
                    && ((int[]) o[i])[0] == i;
        }
        c.check(same, "arrays of every type keep their elements across collections");
    }

    private static void strings(Checks c) {
        String last = null;
        for (int i = 0; i < 300; i++) {
            StringBuffer sb = new StringBuffer();
            for (int j = 0; j < 40; j++) {
                sb.append(j).append(',');
            }
            last = sb.toString();
        }
        System.gc();
        c.check(last.startsWith("0,1,2,") && last.endsWith("38,39,"), "a string built among garbage is intact");
    }

    /** A collection at the bottom of a deep recursion: every frame's objects survive. */
    private static void deepRecursion(Checks c) {
        c.check(descend(300), "objects held by 300 frames survive a collection at the bottom");
    }

    private static boolean descend(int level) {
        Node mine = new Node(null, null, level);
        int[] data = {level, -level};
        if (level == 0) {
            System.gc();
            tree(8);
            return mine.value == 0;
        }
        boolean below = descend(level - 1);
        return below && mine.value == level && data[0] == level && data[1] == -level;
    }

    /** Several threads allocate at once, each checking its own structures. */
    private static void threads(Checks c) {
        final boolean[] ok = new boolean[4];
        Thread[] workers = new Thread[4];
        for (int t = 0; t < workers.length; t++) {
            final int id = t;
            workers[t] = new Thread(new Runnable() {
                public void run() {
                    Node mine = tree(6);
                    boolean right = true;
                    for (int i = 0; i < 150; i++) {
                        right &= count(tree(6)) == 127;
                    }
                    ok[id] = right && count(mine) == 127;
                }
            });
            workers[t].start();
        }
        boolean all = true;
        for (int t = 0; t < workers.length; t++) {
            all &= Waits.ended(workers[t], 60000) && ok[t];
        }
        c.check(all, "four threads allocating at once keep their trees");
    }

    private static void weakReferences(Checks c) {
        Object strong = new Node(null, null, 7);
        WeakReference held = new WeakReference(strong);
        WeakReference dropped = new WeakReference(new Node(null, null, 8));
        System.gc();
        c.check(held.get() == strong, "a strongly reachable referent stays");
        c.check(dropped.get() == null, "a referent reachable only weakly is cleared");
        c.check(new WeakReference(new int[500]).get() != null, "a new weak reference holds its referent");
        WeakReference[] many = new WeakReference[3000];
        Object[] kept = new Object[many.length];
        fillWeak(many, kept);
        for (int round = 0; round < 2; round++) {
            System.gc();
            boolean right = true;
            for (int i = 0; i < many.length; i++) {
                Object got = many[i].get();
                right &= i % 3 == 0 ? got == kept[i] : got == null;
            }
            c.check(right, "thousands of weak references: the held referents kept, the others cleared");
        }
    }

    /** Weak references to new arrays (whose length words look like nothing); every third also held. */
    private static void fillWeak(WeakReference[] refs, Object[] held) {
        for (int i = 0; i < refs.length; i++) {
            int[] referent = new int[i % 40];
            refs[i] = new WeakReference(referent);
            if (i % 3 == 0) {
                held[i] = referent;
            }
        }
    }

    /**
     * Unreachable finalizable objects are finalized once, in the collection
     * that frees them; a reachable one is not, until it is dropped. The
     * list's links survive the compactions of the compacting run.
     */
    private static void finalizers(Checks c) {
        System.gc();
        int before = com.torv.test.FinalizerProbe.finalized();
        int sumBefore = com.torv.test.FinalizerProbe.idSum();
        com.torv.test.FinalizerProbe kept = new com.torv.test.FinalizerProbe(1000);
        for (int i = 1; i <= 10; i++) {
            new com.torv.test.FinalizerProbe(i).hashCode();
            tree(4); // garbage between them
        }
        System.gc();
        c.equal(10, com.torv.test.FinalizerProbe.finalized() - before, "each unreachable object finalized");
        c.equal(55, com.torv.test.FinalizerProbe.idSum() - sumBefore, "the unreachable ones, not the kept one");
        System.gc();
        c.equal(10, com.torv.test.FinalizerProbe.finalized() - before, "a finalized object is never finalized again");
        c.equal(1000, kept.id, "the kept object is intact");
        kept = null;
        System.gc();
        c.equal(1055, com.torv.test.FinalizerProbe.idSum() - sumBefore, "the kept one once dropped");
    }

    private GcTests() {
    }
}
