package com.torv.test;

/**
 * A finalizable object for the collector's tests. Only the runtime's own
 * classes may be finalizable, so the probe lives in a runtime package. Its
 * finalizer only counts: it allocates nothing and keeps nothing.
 */
public final class FinalizerProbe implements com.torv.vm.heap.Finalizable {
    private static int finalized;
    private static int idSum;

    public final int id;
    /** The finalization link, the last word of the first finalizable class of its line. */
    int __nextFinalized__;

    public FinalizerProbe(int id) {
        this.id = id;
    }

    public void finalize() {
        finalized++;
        idSum += id;
    }

    public static int finalized() {
        return finalized;
    }

    /** The sum of the ids finalized so far: shows which objects went. */
    public static int idSum() {
        return idSum;
    }
}
