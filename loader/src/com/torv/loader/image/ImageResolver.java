package com.torv.loader.image;

/**
 * How the image linker settles the addresses of a suite that is being made
 * live: from virtual addresses and symbol numbers to real addresses.
 */
public interface ImageResolver {
    /** The real address of a virtual one; 0 for 0. */
    int translate(int virtualAddress);

    /** The real value of a symbol. */
    int symbolValue(int symbol);

    void defineSymbol(int symbol, int value);
}
