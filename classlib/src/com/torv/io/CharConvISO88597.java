package com.torv.io;

/** ISO-8859-7 through the native code-page routines. */
public class CharConvISO88597 extends CharConvTable {
    public CharConvISO88597() {
        key = 28597;
        maxBytesPerChar = 1;
    }
}
