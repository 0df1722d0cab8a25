package com.torv.loader.arm;

import static org.junit.Assert.assertEquals;

import com.torv.vm.Memory;
import java.util.Arrays;
import java.util.Random;
import org.junit.Test;

/**
 * The rotated-immediate encoder against the plain search of all sixteen
 * rotations: every 8-bit value at every rotation, the values around them,
 * the wrapping windows with bits on both sides of bit 0, and random words
 * with few bits set; and the two-instruction constants of loadConstant
 * against the same plain search.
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

    /** The smallest r whose byte at rotation r is not 0 and leaves an encodable rest, or -1. */
    private static int plainSplit(int value) {
        for (int r = 0; r < 16; r++) {
            int part = Integer.rotateRight(Integer.rotateLeft(value, 2 * r) & 0xff, 2 * r);
            if (part != 0 && byRotations(value - part) >= 0) {
                return r;
            }
        }
        return -1;
    }

    /** The smallest r whose byte at rotation r, rounded up to 256, leaves an encodable value, or -1. */
    private static int plainRoundUp(int value) {
        for (int r = 0; r < 16; r++) {
            int low = Integer.rotateLeft(value, 2 * r) & 0xff;
            if (low != 0 && byRotations(value + Integer.rotateRight(256 - low, 2 * r)) >= 0) {
                return r;
            }
        }
        return -1;
    }

    private static int data(int op, int rd, int rn, int value) {
        return ArmEncoder.dataProcessing(ArmEncoder.AL, op, rd, rn, ArmOperand.immediate(value));
    }

    /** The words loadConstant(r0, value) must emit by the plain searches; a literal load is {0}. */
    private static int[] plainConstant(int value) {
        int r0 = ArmEncoder.R0;
        if (byRotations(value) >= 0) {
            return new int[] {data(ArmEncoder.MOV, r0, 0, value)};
        }
        if (byRotations(~value) >= 0) {
            return new int[] {data(ArmEncoder.MVN, r0, 0, ~value)};
        }
        int r = plainSplit(value);
        if (r >= 0) {
            int part = Integer.rotateRight(Integer.rotateLeft(value, 2 * r) & 0xff, 2 * r);
            return new int[] {data(ArmEncoder.MOV, r0, 0, part), data(ArmEncoder.ORR, r0, r0, value - part)};
        }
        r = plainRoundUp(value);
        if (r >= 0) {
            int rest = Integer.rotateRight(256 - (Integer.rotateLeft(value, 2 * r) & 0xff), 2 * r);
            return new int[] {data(ArmEncoder.MOV, r0, 0, value + rest), data(ArmEncoder.SUB, r0, r0, rest)};
        }
        r = plainSplit(~value);
        if (r >= 0) {
            int part = Integer.rotateRight(Integer.rotateLeft(~value, 2 * r) & 0xff, 2 * r);
            return new int[] {data(ArmEncoder.MVN, r0, 0, part), data(ArmEncoder.BIC, r0, r0, ~value - part)};
        }
        return new int[] {0};
    }

    /**
     * loadConstant's searches (which test their rests for an immediate
     * mostly in line) choose what the plain searches choose: two clusters
     * of bits anywhere, bytes rounded up or down at every rotation, their
     * complements, and random words.
     */
    @Test
    public void constantsTakeThePlainSearchesChoice() {
        new BackEndFixture(true);
        BackEnd.startMethod("constants", 0x10000);
        Random random = new Random(11);
        for (int i = 0; i < 20000; i++) {
            int value;
            switch (i % 4) {
            case 0:
                value = Integer.rotateRight(random.nextInt(256), 2 * random.nextInt(16))
                        | Integer.rotateRight(random.nextInt(256), random.nextInt(32));
                break;
            case 1:
                value = Integer.rotateRight(random.nextInt(256) << 8, random.nextInt(32)) - random.nextInt(256);
                break;
            case 2:
                value = ~(Integer.rotateRight(random.nextInt(256), 2 * random.nextInt(16))
                        | Integer.rotateRight(random.nextInt(256), random.nextInt(32)));
                break;
            default:
                value = random.nextInt();
                break;
            }
            int[] expected = plainConstant(value);
            int from = BackEnd.position();
            ArmAssembler.loadConstant(ArmEncoder.R0, value);
            int[] words = new int[(BackEnd.position() - from) / 4];
            for (int w = 0; w < words.length; w++) {
                words[w] = Memory.loadWord(from + 4 * w);
            }
            if (expected[0] == 0) {
                // A literal load, ldr r0, [pc, #offset]; its pool written at once, a word behind it.
                assertEquals("0x" + Integer.toHexString(value) + ": words", 1, words.length);
                assertEquals("0x" + Integer.toHexString(value), 0xe59f0000, words[0] & 0xfffff000);
                ArmAssembler.move(ArmEncoder.R1, ArmEncoder.R2);
                BackEnd.flushLiterals();
            } else {
                assertEquals("0x" + Integer.toHexString(value), Arrays.toString(expected), Arrays.toString(words));
            }
            if (BackEnd.position() - BackEnd.fragmentStart() > 0xf000) {
                BackEnd.startMethod("constants", 0x10000);
            }
        }
    }
}
