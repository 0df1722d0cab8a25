package com.torv.io;

/** ISO-8859-2 through the native code-page routines. */
public class CharConvISO88592 extends CharConvTable {
    public CharConvISO88592() {
        key = 28592;
        maxBytesPerChar = 1;
    }
}
