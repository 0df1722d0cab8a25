package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;

import com.torv.loader.arm.ArmOperand;
import java.util.Random;
import org.junit.Test;

/**
 * The split of a constant into two encodable immediates with disjoint bits
 * (the add, and and compare sequences of two instructions): the first
 * rotated byte, by even rotations from 0, whose rest is encodable, as a
 * plain walk with rotations written out finds it. Host only.
 */
public class ImmediateSplitTest {
    private static int rotateLeft(int value, int n) {
        return n == 0 ? value : value << n | value >>> (32 - n);
    }

    private static int rotateRight(int value, int n) {
        return n == 0 ? value : value >>> n | value << (32 - n);
    }

    private static int expected(int k) {
        for (int r = 0; r < 32; r += 2) {
            int part = rotateRight(rotateLeft(k, r) & 0xFF, r);
            if (part != 0 && ArmOperand.encodeImmediate(k & ~part) >= 0) {
                return part;
            }
        }
        return 0;
    }

    @Test
    public void edgeConstantsAndRandomOnes() {
        int[] table = {0, 1, 0xFF, 0x100, 0x101, 0xFFFF, 0x10001, 0xFF00FF, 0xFF0000FF, 0xC000003F, 0x80000001,
            0x3FC00, 0xF000000F, -1, -256, 0x7FFFFFFF, 0x80000000, 0x12345678, 0xAB00CD, 0x1FE, 0x3FC003FC};
        for (int i = 0; i < table.length; i++) {
            assertEquals(Integer.toHexString(table[i]), expected(table[i]), IntArithmetic.splitPart(table[i]));
        }
        Random random = new Random(11);
        for (int i = 0; i < 20000; i++) {
            // Two bytes at random even places, so that most constants have a split, and some plain random words.
            int k = i % 4 == 0 ? random.nextInt()
                    : rotateRight(random.nextInt(256), 2 * random.nextInt(16))
                            | rotateRight(random.nextInt(256), 2 * random.nextInt(16));
            assertEquals(Integer.toHexString(k), expected(k), IntArithmetic.splitPart(k));
        }
    }
}
