package com.torv.loader.code;

/**
 * What the code of a compiled suite needs of the running VM: pinned arrays
 * for its pages and statics, the identity of the built-in image, the
 * monitor and intern tables, and the step that makes a suite live. The
 * loader is shared with the image builder and never reaches the runtime
 * core itself, so the VM installs an implementation before it compiles or
 * loads a suite, and the host tests install one over simulated memory.
 *
 * Objects travel as they do everywhere in the loader: arrays as the Object
 * the heap made (a pinned byte[] or Object[] in the VM), everything else as
 * an address.
 */
public abstract class SuiteServices {
    private static SuiteServices current;

    /** The services installed; an Error when none are. */
    public static SuiteServices current() {
        if (current == null) {
            throw new Error("no suite services installed");
        }
        return current;
    }

    public static void setCurrent(SuiteServices services) {
        current = services;
    }

    /** A pinned byte[size] that never moves; null when the heap has no room. */
    public abstract Object newPinnedBytes(int size);

    /** A pinned Object[count] whose elements the collector scans; null when the heap has no room. */
    public abstract Object newPinnedObjects(int count);

    /** Makes length bytes of code written at address executable (the instruction cache). */
    public abstract void syncCode(int address, int length);

    /** The identity stamp of the built-in image (its header word 15). */
    public abstract int imageStamp();

    /** The address of the built-in image's header. */
    public abstract int imageHeaderAddress();

    /** The address of offset in the built-in image's statics area. */
    public abstract int imageStaticAddress(int offset);

    /** Monitor slots the built-in image's objects use; emitted lock words count on from here. */
    public abstract int imageMonitorSlots();

    /** Buckets of the run-time intern table, a power of two. */
    public abstract int internTableLength();

    /** Whether the String at address is one of the built-in image's. */
    public abstract boolean isImageString(int string);

    /** The value hashCode answers for the object at address. */
    public abstract int identityHash(int object);

    /**
     * Makes a suite live: the monitor table grows by extraMonitors slots, the
     * intern table is replaced by one whose buckets start at the string
     * addresses of heads, the count maps are registered under a new code
     * domain, which keeps keepAlive and owns space.
     */
    public abstract void installSuite(int extraMonitors, int[] heads, int[] maps, int count, Object[] keepAlive,
            CodeSpace space);
}
