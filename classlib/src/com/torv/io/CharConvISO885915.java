package com.torv.io;

/** ISO-8859-15 through the native code-page routines. */
public class CharConvISO885915 extends CharConvTable {
    public CharConvISO885915() {
        key = 28605;
        maxBytesPerChar = 1;
    }
}
