package com.torv.loader.compiler;

/**
 * What the checks of the current block have proven, so that the compiler
 * leaves out a check that would repeat one: references known non-null, by
 * their key, and (array, index) pairs whose bounds check passed, by the two
 * keys. A key names a value by where it came from (see {@link OperandStack}:
 * a local, a reference field of an object in a local, or an int local plus
 * a constant); a key whose source may change is dropped. Each cache holds
 * at most 16 ints; a full cache forgets nothing and learns nothing more.
 */
final class CheckCaches {
    private static final int CACHE_SIZE = 16;

    private int[] nonNullKeys;
    private int nonNullUsed;
    private int[] checkedPairs;
    private int pairsUsed;

    /** Empties both caches, making them first when they were released. */
    void reset() {
        if (nonNullKeys == null) {
            nonNullKeys = new int[CACHE_SIZE];
            checkedPairs = new int[CACHE_SIZE];
        }
        clear();
    }

    /** Drops the arrays between classes. */
    void release() {
        nonNullKeys = null;
        checkedPairs = null;
    }

    void clear() {
        for (int i = 0; i < CACHE_SIZE; i++) {
            nonNullKeys[i] = 0;
            checkedPairs[i] = 0;
        }
        nonNullUsed = 0;
        pairsUsed = 0;
    }

    /** The non-null keys as slots 0 .. nonNullCount() - 1 (0 in a freed slot). */
    int nonNullCount() {
        return nonNullUsed;
    }

    int nonNullAt(int slot) {
        return nonNullKeys[slot];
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
        for (int i = 0; i < nonNullUsed; i++) {
            if (nonNullKeys[i] == key) {
                return true;
            }
        }
        return false;
    }

    void addNonNull(int key) {
        int free = -1;
        for (int i = 0; i < nonNullUsed; i++) {
            if (nonNullKeys[i] == key) {
                return;
            }
            if (nonNullKeys[i] == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (nonNullUsed == CACHE_SIZE) {
                return;
            }
            free = nonNullUsed++;
        }
        nonNullKeys[free] = key;
    }

    boolean hasPair(int arrayKey, int indexKey) {
        for (int i = 0; i < pairsUsed; i += 2) {
            if (checkedPairs[i] == arrayKey && checkedPairs[i + 1] == indexKey) {
                return true;
            }
        }
        return false;
    }

    void addPair(int arrayKey, int indexKey) {
        int free = -1;
        for (int i = 0; i < pairsUsed; i += 2) {
            if (checkedPairs[i] == arrayKey && checkedPairs[i + 1] == indexKey) {
                return;
            }
            if (checkedPairs[i] == 0) {
                free = i;
            }
        }
        if (free < 0) {
            if (pairsUsed == CACHE_SIZE) {
                return;
            }
            free = pairsUsed;
            pairsUsed += 2;
        }
        checkedPairs[free] = arrayKey;
        checkedPairs[free + 1] = indexKey;
    }

    /** Forgets the keys of a local about to change, in both caches. */
    void dropLocal(int local) {
        int key = local + 1;
        for (int i = 0; i < nonNullUsed; i++) {
            if ((nonNullKeys[i] & 0xFFFF) == key) {
                nonNullKeys[i] = 0;
            }
        }
        for (int i = 0; i < pairsUsed; i += 2) {
            if ((checkedPairs[i] & 0xFFFF) == key || (checkedPairs[i + 1] & 0xFFFF) == key) {
                checkedPairs[i] = 0;
                checkedPairs[i + 1] = 0;
            }
        }
    }

    /**
     * Forgets the keys of a field (its constant-pool index), or of every
     * field for -1, as a field store or a call may change them.
     */
    void dropFieldKeys(int poolIndex) {
        for (int i = 0; i < nonNullUsed; i++) {
            if (isFieldKey(nonNullKeys[i], poolIndex)) {
                nonNullKeys[i] = 0;
            }
        }
        for (int i = 0; i < pairsUsed; i += 2) {
            if (checkedPairs[i] != 0 && isFieldKey(checkedPairs[i], poolIndex)) {
                checkedPairs[i] = 0;
                checkedPairs[i + 1] = 0;
            }
        }
    }

    private static boolean isFieldKey(int key, int poolIndex) {
        int field = key >>> 16;
        return field != 0 && (key & 0xFFFF) != 0 && (poolIndex < 0 || field == poolIndex);
    }
}
