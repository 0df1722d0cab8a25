package com.torv.io;

/** ISO-8859-14 through the native code-page routines. */
public class CharConvISO885914 extends CharConvTable {
    public CharConvISO885914() {
        key = 38598;
        maxBytesPerChar = 1;
    }
}
