package com.torv.io;

/** ISO-8859-4 through the native code-page routines. */
public class CharConvISO88594 extends CharConvTable {
    public CharConvISO88594() {
        key = 28594;
        maxBytesPerChar = 1;
    }
}
