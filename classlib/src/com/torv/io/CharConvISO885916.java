package com.torv.io;

/** ISO-8859-16 through the native code-page routines. */
public class CharConvISO885916 extends CharConvTable {
    public CharConvISO885916() {
        key = 28606;
        maxBytesPerChar = 1;
    }
}
