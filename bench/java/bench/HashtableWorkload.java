package bench;

/**
 * Puts scattered Integer keys into a java.util.Hashtable (made with its default
 * capacity, so it doubles ten times on the way), looks them up many times
 * through equal but distinct key objects, looks up keys that are absent,
 * then removes every third key. Values are Integers.
 */
final class HashtableWorkload {
    static final int KEYS = 20000;
    static final int ROUNDS = 20;

    static int key(int i) {
        return i * 40503 ^ 0x5bd1e995;
    }

    static int run() {
        Integer[] stored = new Integer[KEYS];
        Integer[] probes = new Integer[KEYS];
        Integer[] absent = new Integer[KEYS];
        for (int i = 0; i < KEYS; i++) {
            stored[i] = new Integer(key(i));
            probes[i] = new Integer(key(i));
            absent[i] = new Integer(key(i + KEYS));
        }
        java.util.Hashtable table = new java.util.Hashtable();
        for (int i = 0; i < KEYS; i++) {
            table.put(stored[i], new Integer(i));
        }
        int checksum = table.size();
        for (int round = 0; round < ROUNDS; round++) {
            for (int i = 0; i < KEYS; i++) {
                checksum += ((Integer) table.get(probes[i])).intValue();
                if (table.get(absent[i]) != null) {
                    return -1;
                }
            }
        }
        for (int i = 0; i < KEYS; i += 3) {
            checksum += ((Integer) table.remove(probes[i])).intValue();
        }
        return checksum * 31 + table.size();
    }
}
