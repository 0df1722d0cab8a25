package com.torv.io;

/** ISO-8859-5 through the native code-page routines. */
public class CharConvISO88595 extends CharConvTable {
    public CharConvISO88595() {
        key = 28595;
        maxBytesPerChar = 1;
    }
}
