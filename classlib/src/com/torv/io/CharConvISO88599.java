package com.torv.io;

/** ISO-8859-9 through the native code-page routines. */
public class CharConvISO88599 extends CharConvTable {
    public CharConvISO88599() {
        key = 28599;
        maxBytesPerChar = 1;
    }
}
