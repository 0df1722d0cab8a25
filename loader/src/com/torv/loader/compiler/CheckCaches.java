package com.torv.loader.compiler;

/**
 * What the checks of the current block have proven, so that the compiler
 * leaves out a check that would repeat one: references known non-null, by
 * their key, and (array, index) pairs whose bounds check passed, by the two
 * keys. A key names a value by where it came from (see {@link OperandStack}:
 * a local, a reference field of an object in a local, or an int local plus
 * a constant); a key whose source may change is dropped. Each cache holds
 * at most 16 ints; a full cache forgets nothing and learns nothing more.
 *
 * Two more know of locals alone: the length of the array a local holds
 * (made with a constant length), and the largest value an int local may
 * have here, with whether it is known not to be negative (see LoopRegions).
 */
final class CheckCaches {
    private static final int CACHE_SIZE = 16;

    private int[] nonNullKeys;
    private int nonNullUsed;
    private int[] checkedPairs;
    private int pairsUsed;
    /** Pairs (local key, array length). */
    private int[] lengths;
    private int lengthsUsed;
    /** Triples (local key, largest value, 1 when not negative). */
    private int[] bounds;
    private int boundsUsed;
    /** One local known to hold an instance of a class (an instanceof passed): its key, 0 for none, and the class. */
    private int classKey;
    private int classOfKey;

    /** Empties both caches, making them first when they were released. */
    void reset() {
        if (nonNullKeys == null) {
            nonNullKeys = new int[CACHE_SIZE];
            checkedPairs = new int[CACHE_SIZE];
            lengths = new int[CACHE_SIZE];
            bounds = new int[CACHE_SIZE + CACHE_SIZE / 2];
        }
        clear();
    }

    /** Drops the arrays between classes. */
    void release() {
        nonNullKeys = null;
        checkedPairs = null;
        lengths = null;
        bounds = null;
    }

    /**
     * Nothing past the used part of a cache is ever read, and a slot is
     * written whole when the used part grows over it, so emptying a cache
     * is setting its count to 0.
     */
    void clear() {
        nonNullUsed = 0;
        pairsUsed = 0;
        lengthsUsed = 0;
        boundsUsed = 0;
        classKey = 0;
    }

    /** Whether the local with this key is known to hold an instance of cls (so a cast to cls passes). */
    boolean hasClassFact(int key, int cls) {
        return key != 0 && key == classKey && cls == classOfKey;
    }

    /** The local with this key holds an instance of cls; it replaces the one fact kept. */
    void addClassFact(int key, int cls) {
        classKey = key;
        classOfKey = cls;
    }

    /** The non-null keys as slots 0 .. nonNullCount() - 1 (0 in a freed slot). */
    int nonNullCount() {
        return nonNullUsed;
    }

    int nonNullAt(int slot) {
        return nonNullKeys[slot];
    }

    /**
     * Copies the local keys (1 to 65535) known non-null, in their order and
     * but for except, into to from at while at is below end; returns where
     * the copy stopped.
     */
    int copyLocalKeys(int[] to, int at, int end, int except) {
        int[] known = nonNullKeys;
        int used = nonNullUsed;
        for (int i = 0; i < used && at < end; i++) {
            int key = known[i];
            if (key > 0 && key < 0x10000 && key != except) {
                to[at++] = key;
            }
        }
        return at;
    }

    /** The checked pairs as slots 0 .. pairCount() - 1 (array key 0 in a freed slot). */
    int pairCount() {
        return pairsUsed / 2;
    }

    int pairArrayAt(int slot) {
        return checkedPairs[2 * slot];
    }

    int pairIndexAt(int slot) {
        return checkedPairs[2 * slot + 1];
    }

    boolean hasNonNull(int key) {
        int[] keys = nonNullKeys;
        int used = nonNullUsed;
        for (int i = 0; i < used; i++) {
            if (keys[i] == key) {
                return true;
            }
        }
        return false;
    }

    /**
     * What the caches know of a reference under a key, as an entry's type:
     * its array length when one above 0 is noted, else 0 when it is known
     * non-null, else -REFERENCE (hasNonNull and lengthOf in one call, for
     * the push of a local).
     */
    int referenceType(int key) {
        // The length first, which wins; no local for the answer, so that the key keeps a home register.
        int used = lengthsUsed;
        if (used != 0) {
            int[] known = lengths;
            for (int i = 0; i < used; i += 2) {
                if (known[i] == key) {
                    int length = known[i + 1];
                    if (length > 0) {
                        return length;
                    }
                    break;
                }
            }
        }
        used = nonNullUsed;
        if (used != 0) {
            int[] keys = nonNullKeys;
            for (int i = 0; i < used; i++) {
                if (keys[i] == key) {
                    return 0;
                }
            }
        }
        return -OperandStack.REFERENCE;
    }

    void addNonNull(int key) {
        int[] keys = nonNullKeys;
        int used = nonNullUsed;
        int free = -1;
        for (int i = 0; i < used; i++) {
            int k = keys[i];
            if (k == key) {
                return;
            }
            if (k == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (used == CACHE_SIZE) {
                return;
            }
            free = used;
            nonNullUsed = used + 1;
        }
        keys[free] = key;
    }

    boolean hasPair(int arrayKey, int indexKey) {
        int[] pairs = checkedPairs;
        int used = pairsUsed;
        for (int i = 0; i < used; i += 2) {
            if (pairs[i] == arrayKey && pairs[i + 1] == indexKey) {
                return true;
            }
        }
        return false;
    }

    void addPair(int arrayKey, int indexKey) {
        int[] pairs = checkedPairs;
        int used = pairsUsed;
        int free = -1;
        for (int i = 0; i < used; i += 2) {
            int array = pairs[i];
            if (array == arrayKey && pairs[i + 1] == indexKey) {
                return;
            }
            if (array == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (used == CACHE_SIZE) {
                return;
            }
            free = used;
            pairsUsed = used + 2;
        }
        pairs[free] = arrayKey;
        pairs[free + 1] = indexKey;
    }

    /** The length of the array in the local with this key, or -1. */
    int lengthOf(int key) {
        int[] known = lengths;
        int used = lengthsUsed;
        for (int i = 0; i < used; i += 2) {
            if (known[i] == key) {
                return known[i + 1];
            }
        }
        return -1;
    }

    void addLength(int key, int length) {
        if (lengthOf(key) >= 0) {
            return;
        }
        // The array and its count in locals, not read from the fields in the walk.
        int[] known = lengths;
        int used = lengthsUsed;
        int free = -1;
        for (int i = 0; i < used; i += 2) {
            if (known[i] == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (used == CACHE_SIZE) {
                return;
            }
            free = used;
            lengthsUsed = used + 2;
        }
        known[free] = key;
        known[free + 1] = length;
    }

    int lengthCount() {
        return lengthsUsed / 2;
    }

    int lengthKeyAt(int slot) {
        return lengths[2 * slot];
    }

    int lengthAt(int slot) {
        return lengths[2 * slot + 1];
    }

    /** The slot of the bound of the int local with this key, or -1. */
    int boundSlot(int key) {
        for (int i = 0; i < boundsUsed; i += 3) {
            if (bounds[i] == key) {
                return i / 3;
            }
        }
        return -1;
    }

    int boundCount() {
        return boundsUsed / 3;
    }

    int boundKeyAt(int slot) {
        return bounds[3 * slot];
    }

    int boundMaxAt(int slot) {
        return bounds[3 * slot + 1];
    }

    boolean boundNonNegativeAt(int slot) {
        return bounds[3 * slot + 2] != 0;
    }

    void addBound(int key, int max, boolean nonNegative) {
        if (boundSlot(key) >= 0) {
            return;
        }
        int free = -1;
        for (int i = 0; i < boundsUsed; i += 3) {
            if (bounds[i] == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (boundsUsed == bounds.length) {
                return;
            }
            free = boundsUsed;
            boundsUsed += 3;
        }
        bounds[free] = key;
        bounds[free + 1] = max;
        bounds[free + 2] = nonNegative ? 1 : 0;
    }

    /** Forgets the keys of a local about to change, in every cache. */
    void dropLocal(int local) {
        int key = local + 1;
        if (classKey == key) {
            classKey = 0;
        }
        // Each array and its count in locals, and an empty cache (the common case) passed by one test.
        int used = lengthsUsed;
        if (used != 0) {
            int[] known = lengths;
            for (int i = 0; i < used; i += 2) {
                if (known[i] == key) {
                    known[i] = 0;
                }
            }
        }
        used = boundsUsed;
        if (used != 0) {
            int[] known = bounds;
            for (int i = 0; i < used; i += 3) {
                if (known[i] == key) {
                    known[i] = 0;
                }
            }
        }
        used = nonNullUsed;
        if (used != 0) {
            int[] keys = nonNullKeys;
            for (int i = 0; i < used; i++) {
                if ((keys[i] & 0xFFFF) == key) {
                    keys[i] = 0;
                }
            }
        }
        used = pairsUsed;
        if (used != 0) {
            int[] pairs = checkedPairs;
            for (int i = 0; i < used; i += 2) {
                if ((pairs[i] & 0xFFFF) == key || (pairs[i + 1] & 0xFFFF) == key) {
                    pairs[i] = 0;
                    pairs[i + 1] = 0;
                }
            }
        }
    }

    /**
     * Forgets the keys of a field (its constant-pool index), or of every
     * field for -1, as a field store or a call may change them.
     */
    void dropFieldKeys(int poolIndex) {
        // Each array and its count in locals, an empty cache passed by one test, and the call only for
        // keys that name a field (most name a local: no field index in the high half).
        int used = nonNullUsed;
        if (used != 0) {
            int[] keys = nonNullKeys;
            for (int i = 0; i < used; i++) {
                int key = keys[i];
                if (key >>> 16 != 0 && isFieldKey(key, poolIndex)) {
                    keys[i] = 0;
                }
            }
        }
        used = pairsUsed;
        if (used != 0) {
            int[] pairs = checkedPairs;
            for (int i = 0; i < used; i += 2) {
                int key = pairs[i];
                if (key >>> 16 != 0 && isFieldKey(key, poolIndex)) {
                    pairs[i] = 0;
                    pairs[i + 1] = 0;
                }
            }
        }
    }

    private static boolean isFieldKey(int key, int poolIndex) {
        int field = key >>> 16;
        return field != 0 && (key & 0xFFFF) != 0 && (poolIndex < 0 || field == poolIndex);
    }
}
