package com.torv.io;

/** ISO-8859-6 through the native code-page routines. */
public class CharConvISO88596 extends CharConvTable {
    public CharConvISO88596() {
        key = 28596;
        maxBytesPerChar = 1;
    }
}
