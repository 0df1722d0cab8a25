package com.torv.loader.image;

/**
 * Settles the compiler's pending references (branch chains, literal pools,
 * far-call veneers) that lie below an address, before the pages under it are
 * written out and can no longer be patched.
 */
public interface Relinker {
    void relinkBelow(int virtualAddress);
}
