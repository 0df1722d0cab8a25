package com.torv.io;

/** GB2312 in its EUC form through the native code-page routines. */
public class CharConvGB2312 extends CharConvTable {
    public CharConvGB2312() {
        key = 20936;
        maxBytesPerChar = 2;
    }
}
