package com.torv.io;

/** ISO-8859-11 (TIS-620) through the native code-page routines. */
public class CharConvISO885911 extends CharConvTable {
    public CharConvISO885911() {
        key = 874;
        maxBytesPerChar = 1;
    }
}
