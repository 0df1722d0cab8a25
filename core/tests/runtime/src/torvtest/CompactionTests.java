package torvtest;

import com.torv.test.Checks;
import java.lang.ref.WeakReference;

/**
 * The compactor inside the runtime: objects move and every reference to
 * them follows, in fields, arrays, statics, the frames of deep recursion,
 * suspended threads and held monitors; a request that needs contiguous
 * space compacts a fragmented heap.
 */
public final class CompactionTests {
    static final class Link {
        Link next;
        Link previous;
        Object payload;
        int value;

        Link(int value) {
            this.value = value;
        }
    }

    /** A static root: the compactor rewrites it like any other reference. */
    private static Link staticHead;

    public static int run() {
        Checks c = new Checks("compaction");
        movesAndKeepsEverything(c);
        deepRecursion(c);
        monitors(c);
        suspendedThreads(c);
        weakReference(c);
        contiguousRequest(c);
        return c.finish();
    }

    /** Collects and compacts now. */
    static void compact() {
        com.torv.vm.heap.Heap.collectIfFreeBelow(100);
    }

    /** A list linked both ways, each link carrying an array, with garbage between the links. */
    private static Link buildList(int n, Object[] garbage) {
        Link head = null;
        for (int i = 0; i < n; i++) {
            Link link = new Link(i);
            link.payload = i % 2 == 0 ? (Object) new int[] {i, -i} : (Object) ("text " + i);
            link.next = head;
            if (head != null) {
                head.previous = link;
            }
            head = link;
            garbage[i % garbage.length] = new long[i % 7 + 1];
        }
        return head;
    }

    private static boolean listIntact(Link head, int n) {
        int expected = n - 1;
        Link last = null;
        for (Link p = head; p != null; p = p.next) {
            if (p.value != expected || p.previous != last) {
                return false;
            }
            if (expected % 2 == 0) {
                int[] pair = (int[]) p.payload;
                if (pair[0] != expected || pair[1] != -expected) {
                    return false;
                }
            } else if (!p.payload.equals("text " + expected)) {
                return false;
            }
            last = p;
            expected--;
        }
        return expected == -1;
    }

    private static void movesAndKeepsEverything(Checks c) {
        Object[] garbage = new Object[64];
        Link head = buildList(400, garbage);
        staticHead = buildList(50, garbage);
        boolean[] z = new boolean[40];
        char[] ch = new char[40];
        long[] l = new long[40];
        double[] d = new double[40];
        Object[] o = new Object[40];
        for (int i = 0; i < 40; i++) {
            z[i] = i % 3 == 0;
            ch[i] = (char) (i + 0x400);
            l[i] = (long) i << 36 | i;
            d[i] = i / 16.0;
            o[i] = i % 5 == 0 ? null : new Link(i);
        }
        int[] hashes = {System.identityHashCode(head), System.identityHashCode(z), System.identityHashCode(o[1])};
        String built = new StringBuffer("moved ").append(12345).append(" text").toString();
        int builtHash = built.hashCode();
        garbage = null;
        compact();
        c.check(com.torv.vm.heap.Compactor.movedObjects() > 0, "objects moved: " + com.torv.vm.heap.Compactor.movedObjects());
        c.check(listIntact(head, 400), "a list linked both ways keeps every link and payload");
        c.check(listIntact(staticHead, 50), "a list held by a static keeps every link");
        boolean same = true;
        for (int i = 0; i < 40; i++) {
            same &= z[i] == (i % 3 == 0) && ch[i] == (char) (i + 0x400) && l[i] == ((long) i << 36 | i)
                    && d[i] == i / 16.0 && (i % 5 == 0 ? o[i] == null : ((Link) o[i]).value == i);
        }
        c.check(same, "arrays of every kind keep their elements");
        c.check(hashes[0] == System.identityHashCode(head) && hashes[1] == System.identityHashCode(z)
                && hashes[2] == System.identityHashCode(o[1]), "identity hashes stay with moved objects");
        c.check(built.equals("moved 12345 text") && built.hashCode() == builtHash, "a built string is intact");
        staticHead = null;
    }

    private static void deepRecursion(Checks c) {
        c.check(descend(200), "objects held by 200 frames survive a compaction at the bottom");
    }

    private static boolean descend(int level) {
        Link mine = new Link(level);
        Object junk = new int[level % 5 + 1];
        int[] data = {level, -level};
        mine.payload = data;
        junk = null;
        if (level == 0) {
            compact();
            return mine.value == 0 && mine.payload == data && junk == null;
        }
        boolean below = descend(level - 1);
        return below && mine.value == level && mine.payload == data && data[0] == level && data[1] == -level;
    }

    /** A held thin lock, an inflated monitor with a waiter, and a lock held by a sleeping thread. */
    private static void monitors(Checks c) {
        new int[300].hashCode(); // room to slide into
        final Object thin = new Link(1);
        boolean stillOwner;
        synchronized (thin) {
            compact();
            stillOwner = true;
            try {
                thin.notify();
            } catch (IllegalMonitorStateException e) {
                stillOwner = false;
            }
        }
        c.check(stillOwner, "a thin lock held across a compaction is still held");

        final Object monitor = new Link(2);
        final boolean[] woken = new boolean[1];
        Thread waiter = new Thread(new Runnable() {
            public void run() {
                synchronized (monitor) {
                    try {
                        monitor.wait();
                        woken[0] = true;
                    } catch (InterruptedException e) {
                        // not woken by notify
                    }
                }
            }
        });
        waiter.start();
        Waits.pause(50);
        compact();
        synchronized (monitor) {
            monitor.notify();
        }
        c.check(Waits.ended(waiter, 10000) && woken[0], "a waiter on a moved monitor is woken by notify");

        final Object held = new Link(3);
        Thread holder = new Thread(new Runnable() {
            public void run() {
                synchronized (held) {
                    Waits.pause(200);
                }
            }
        });
        holder.start();
        Waits.pause(50);
        compact();
        boolean entered;
        synchronized (held) {
            entered = !holder.isAlive();
        }
        c.check(entered, "a lock held by a sleeping thread across a compaction is entered after it is released");
    }

    /** Threads suspended in the middle of their work while the main thread compacts. */
    private static void suspendedThreads(Checks c) {
        final boolean[] ok = new boolean[3];
        final boolean[] stop = new boolean[1];
        Thread[] workers = new Thread[ok.length];
        for (int t = 0; t < workers.length; t++) {
            final int id = t;
            workers[t] = new Thread(new Runnable() {
                public void run() {
                    Object[] garbage = new Object[16];
                    Link mine = buildList(60 + id, garbage);
                    boolean right = true;
                    while (!stop[0]) {
                        garbage[0] = new Link(id);
                        Thread.yield();
                        right &= listIntact(mine, 60 + id);
                    }
                    ok[id] = right && listIntact(mine, 60 + id);
                }
            });
            workers[t].start();
        }
        for (int i = 0; i < 10; i++) {
            Waits.pause(5);
            compact();
        }
        stop[0] = true;
        boolean all = true;
        for (int t = 0; t < workers.length; t++) {
            all &= Waits.ended(workers[t], 30000) && ok[t];
        }
        c.check(all, "threads suspended across ten compactions keep their lists");
    }

    private static void weakReference(Checks c) {
        new int[100].hashCode();
        Link strong = new Link(9);
        WeakReference weak = new WeakReference(strong);
        compact();
        c.check(weak.get() == strong && strong.value == 9, "a weak reference follows its moved referent");
    }

    /**
     * A heap cut into small holes by dropping every other array: a request
     * larger than any hole but smaller than their sum succeeds by
     * compacting.
     */
    private static void contiguousRequest(Checks c) {
        compact();
        int runs = com.torv.vm.heap.Compactor.runs();
        Object[][] pages = new Object[64][];
        int count = 0;
        while (com.torv.vm.heap.Heap.freeMemory() > 16 * 1024 && count < 64 * 1024) {
            if (count % 1024 == 0) {
                pages[count / 1024] = new Object[1024];
            }
            int[] block = new int[20];
            block[0] = count;
            pages[count / 1024][count % 1024] = block;
            count++;
        }
        for (int i = 0; i < count; i += 2) {
            pages[i / 1024][i % 1024] = null;
        }
        // More than all the free space left before the holes were made (some of
        // it may lie between pinned objects), so no single hole holds it; the
        // holes slide together into more than that.
        int holes = count / 2 * 96;
        int[] large = new int[holes / 2 / 4];
        large[large.length - 1] = 1;
        boolean kept = true;
        for (int i = 1; i < count; i += 2) {
            kept &= ((int[]) pages[i / 1024][i % 1024])[0] == i;
        }
        c.check(holes / 2 > 16 * 1024 && com.torv.vm.heap.Compactor.runs() > runs,
                "a request for contiguous space compacted the heap");
        c.check(kept, "the arrays that stayed are intact (" + count / 2 + ")");
    }

    private CompactionTests() {
    }
}
