package com.torv.io;

/** ISO-8859-3 through the native code-page routines. */
public class CharConvISO88593 extends CharConvTable {
    public CharConvISO88593() {
        key = 28593;
        maxBytesPerChar = 1;
    }
}
