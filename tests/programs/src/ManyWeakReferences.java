import java.lang.ref.WeakReference;

/**
 * Thousands of weak references through many collections (and, when run
 * with -Xcompactgc, compactions): those whose referents are held elsewhere
 * keep them, the others are cleared, and a cleared one stays cleared.
 */
public class ManyWeakReferences {
    static final int COUNT = 4000;

    static final class Payload {
        final int id;
        final Object extra;

        Payload(int id) {
            this.id = id;
            this.extra = new int[id % 7];
        }
    }

    /** Every reference gets a new referent; the even ones are also held strongly. */
    static void fill(WeakReference[] refs, Payload[] strong) {
        for (int i = 0; i < COUNT; i++) {
            Payload p = new Payload(i);
            refs[i] = new WeakReference(p);
            if (i % 2 == 0) {
                strong[i] = p;
            }
        }
    }

    public static void main(String[] args) {
        WeakReference[] refs = new WeakReference[COUNT];
        Payload[] strong = new Payload[COUNT];
        fill(refs, strong);
        int failures = 0;
        for (int round = 0; round < 3; round++) {
            // Garbage between the rounds moves and collects the heap under the references.
            for (int g = 0; g < 2000; g++) {
                Object junk = new byte[64];
                junk.hashCode();
            }
            System.gc();
            for (int i = 0; i < COUNT; i++) {
                Object got = refs[i].get();
                if (i % 2 == 0 ? got != strong[i] || ((Payload) got).id != i : got != null) {
                    if (failures++ < 5) {
                        System.out.println("round " + round + ": reference " + i + " holds " + got);
                    }
                }
            }
        }
        for (int i = 0; i < COUNT; i += 4) {
            strong[i] = null;
        }
        System.gc();
        int cleared = 0;
        for (int i = 0; i < COUNT; i += 2) {
            if (refs[i].get() == null) {
                cleared++;
            } else if (i % 4 == 0) {
                failures++;
            }
        }
        if (cleared != COUNT / 4) {
            System.out.println("dropped referents cleared: " + cleared + " of " + COUNT / 4);
            failures++;
        }
        System.out.println(failures == 0 ? "weak references kept and cleared" : failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
