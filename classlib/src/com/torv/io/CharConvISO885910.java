package com.torv.io;

/** ISO-8859-10 through the native code-page routines. */
public class CharConvISO885910 extends CharConvTable {
    public CharConvISO885910() {
        key = 865;
        maxBytesPerChar = 1;
    }
}
