package com.torv.loader.classfile;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

public class ClassFileStreamTest {
    private static final byte[] BYTES = {(byte) 0xCA, (byte) 0xFE, (byte) 0xBA, (byte) 0xBE, 1, 2, 3};

    @Test
    public void readsAreBigEndianWithinTheWindow() {
        ClassFileStream in = new ClassFileStream(BYTES, 1, 6);
        assertEquals(0xFEBA, in.readU2());
        assertEquals(0xBE010203, in.readU4());
        assertFalse(in.hasRemaining());
        assertEquals(0, in.remaining());
    }

    @Test
    public void readingPastTheEndYieldsZerosAndDrivesTheCountNegative() {
        ClassFileStream in = new ClassFileStream(BYTES, 5, 100);
        assertEquals(2, in.remaining());
        assertEquals(0x0203 << 16, in.readU4());
        assertEquals(-2, in.remaining());
        assertTrue(in.hasRemaining());
        assertEquals(0, in.readU1());
        assertEquals(-3, in.remaining());
    }

    @Test
    public void arrayReadsAndSkipsPastTheEndOnlyCount() {
        ClassFileStream in = new ClassFileStream(BYTES, 0, BYTES.length);
        byte[] tooLong = new byte[8];
        in.readFully(tooLong);
        assertEquals(-1, in.remaining());
        assertArrayEquals(new byte[8], tooLong);

        in = new ClassFileStream(BYTES, 0, BYTES.length);
        in.skip(10);
        assertEquals(-3, in.remaining());

        in = new ClassFileStream(BYTES, 0, BYTES.length);
        in.skip(4);
        byte[] rest = new byte[3];
        in.readFully(rest);
        assertArrayEquals(new byte[] {1, 2, 3}, rest);
        assertFalse(in.hasRemaining());
    }

    @Test
    public void windowsPastTheArrayAreEmpty() {
        assertEquals(0, new ClassFileStream(BYTES, 7, 4).remaining());
        assertEquals(0, new ClassFileStream(BYTES, 9, 4).remaining());
        ClassFileStream in = new ClassFileStream(BYTES, 9, 4);
        assertEquals(0, in.readU1());
        assertEquals(-1, in.remaining());
    }
}
