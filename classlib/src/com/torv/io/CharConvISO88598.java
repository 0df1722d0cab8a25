package com.torv.io;

/** ISO-8859-8 through the native code-page routines. */
public class CharConvISO88598 extends CharConvTable {
    public CharConvISO88598() {
        key = 28598;
        maxBytesPerChar = 1;
    }
}
