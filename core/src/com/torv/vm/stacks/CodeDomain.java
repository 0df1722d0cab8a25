package com.torv.vm.stacks;

/**
 * The code domain of code compiled on the device: an id of the code map,
 * made on first use, under which the safepoint-map tables of that code are
 * registered. Loaded code lives in pinned heap blocks and stays where it is
 * for the life of the VM, so its tables stay registered.
 */
public final class CodeDomain {
    private static int currentId;
    /** What the current domain's code needs kept alive (an installed suite's tables and code space). */
    private static Object owner;

    /** The current domain's id; a domain with a fresh id is made when there is none. */
    public static int currentId() {
        if (currentId == 0) {
            currentId = CodeMapBlock.newDomainId();
        }
        return currentId;
    }

    /**
     * A new domain with a fresh id becomes current, for a suite made live;
     * it keeps keep reachable.
     */
    public static int startDomain(Object keep) {
        currentId = CodeMapBlock.newDomainId();
        owner = keep;
        return currentId;
    }

    /** Registers a safepoint-map table of code placed at run time under the current domain. */
    public static void registerMap(int table) {
        CodeMapBlock.register(table, currentId());
    }

    /**
     * Makes the bytes from address on executable: the instruction cache
     * forgets what it held there. The native refuses an empty or wrapping
     * range.
     */
    public static native void syncCodeCache(int address, int length);

    private CodeDomain() {
    }
}
