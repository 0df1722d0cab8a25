package com.torv.vm.heap;

/** A collector or compactor that registers itself with the heap. */
public interface HeapService {
    /** Runs a collection (or a compaction). */
    void perform();

    /** The collector's end-of-run action; the compactor's does nothing. */
    void endOfRun();
}
