package com.torv.io;

/** ISO-8859-13 through the native code-page routines. */
public class CharConvISO885913 extends CharConvTable {
    public CharConvISO885913() {
        key = 1257;
        maxBytesPerChar = 1;
    }
}
