package com.torv.vm.heap;

/**
 * A runtime class whose instances release a native resource when the
 * collector frees them. A class implementing it carries the finalizable
 * flag, so its instances are linked into the heap's finalization list at
 * allocation. finalize runs inside a collection: it must not allocate nor
 * store its object anywhere.
 */
public interface Finalizable {
    void finalize();
}
