package com.torv.io;

/** Big5 through the native code-page routines. */
public class CharConvBIG5 extends CharConvTable {
    public CharConvBIG5() {
        key = 950;
        maxBytesPerChar = 2;
    }
}
