package com.torv.loader.arm;

import static org.junit.Assert.assertEquals;

import java.util.Random;
import org.junit.Test;

/**
 * The rotated-immediate encoder against the plain search of all sixteen
 * rotations: every 8-bit value at every rotation, the values around them,
 * the wrapping windows with bits on both sides of bit 0, and random words
 * with few bits set.
 */
public class ImmediateEncodingTest {
    /** The smallest rotation r with value rotated left by 2r fitting in 8 bits. */
    private static int byRotations(int value) {
        for (int r = 0; r < 16; r++) {
            int rotated = Integer.rotateLeft(value, 2 * r);
            if ((rotated & 0xffffff00) == 0) {
                return rotated + (r << 8);
            }
        }
        return -1;
    }

    private static void check(int value) {
        assertEquals("value 0x" + Integer.toHexString(value), byRotations(value), ArmOperand.encodeImmediate(value));
    }

    @Test
    public void everyByteAtEveryRotationAndItsNeighbours() {
        for (int b = 0; b < 256; b++) {
            for (int shift = 0; shift < 32; shift++) {
                int value = Integer.rotateRight(b, shift);
                check(value);
                check(value + 1);
                check(value - 1);
                check(~value);
                check(-value);
            }
        }
    }

    @Test
    public void wrappingWindowsAndSparseWords() {
        int[] fixed = {0x80000001, 0x80000002, 0xc000003f, 0xf000000f, 0xfc000003, 0x00000040, 0x40000020,
            0x3fc00000, 0x7f800000, 0xff000000, 0x80000000, 0x02000000, 0x02000004, 0x0001fe00, 0xffffffff, 0};
        for (int value : fixed) {
            check(value);
        }
        Random random = new Random(7);
        for (int i = 0; i < 200000; i++) {
            int value = 0;
            for (int bits = random.nextInt(10); bits >= 0; bits--) {
                value |= 1 << random.nextInt(32);
            }
            check(value);
            check(random.nextInt());
        }
    }
}
