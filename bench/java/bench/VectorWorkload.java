package bench;

import java.util.Vector;

/**
 * Appends 20 000 Integers to a java.util.Vector (default capacity, so it
 * doubles on the way), inserts 2 000 more at pseudo-random places, removes
 * 2 000 at pseudo-random places, then reads every element by elementAt in
 * 20 scans.
 */
final class VectorWorkload {
    static final int APPENDS = 20000;
    static final int MOVES = 2000;
    static final int SCANS = 20;

    private static int seed;

    /** The next pseudo-random number below bound (a 31-bit linear congruential step). */
    private static int below(int bound) {
        seed = seed * 1103515245 + 12345;
        return (seed >>> 1) % bound;
    }

    static int run() {
        seed = 1;
        Integer[] boxes = new Integer[APPENDS + MOVES];
        for (int i = 0; i < boxes.length; i++) {
            boxes[i] = new Integer(i);
        }
        Vector v = new Vector();
        for (int i = 0; i < APPENDS; i++) {
            v.addElement(boxes[i]);
        }
        for (int i = 0; i < MOVES; i++) {
            v.insertElementAt(boxes[APPENDS + i], below(v.size() + 1));
        }
        for (int i = 0; i < MOVES; i++) {
            v.removeElementAt(below(v.size()));
        }
        int checksum = v.size();
        for (int scan = 0; scan < SCANS; scan++) {
            int n = v.size();
            for (int i = 0; i < n; i++) {
                checksum = checksum * 31 + ((Integer) v.elementAt(i)).intValue();
            }
        }
        return checksum;
    }
}
