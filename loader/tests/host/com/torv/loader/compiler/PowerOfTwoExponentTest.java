package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

/** The exponent of a power of two that the constant operations shift by, for every place. Host only. */
public class PowerOfTwoExponentTest {
    @Test
    public void everyPlaceFromOneToTheSignBit() {
        for (int n = 0; n < 32; n++) {
            assertEquals("1 << " + n, n, IntArithmetic.log2(1 << n));
        }
    }
}
