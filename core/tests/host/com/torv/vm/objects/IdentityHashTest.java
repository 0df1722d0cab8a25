package com.torv.vm.objects;

import com.torv.vm.heap.ObjectFixture;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;

import java.util.HashSet;
import java.util.Set;
import org.junit.Before;
import org.junit.Test;

/** Identity hashes: from the generator's steps, kept in header bits 8-31, stable and distinct. */
public class IdentityHashTest {
    /** The first generator steps from the start seed, as 24-bit signed hashes. */
    private static final int[] FIRST_HASHES = {2386093, 4772187, -7232841, 2311535};

    @Before
    public void freshImage() {
        new ObjectFixture();
    }

    private static Object object() {
        return ObjectFixture.instance("java.lang.Integer");
    }

    @Test
    public void consecutiveObjectsGetConsecutiveStepsAndKeepThem() {
        Object first = object();
        Object second = object();
        Object third = object();
        assertEquals(FIRST_HASHES[0], VM.identityHashCode(first));
        assertEquals(FIRST_HASHES[1], VM.identityHashCode(second));
        // Asking again neither changes the hash nor steps the generator.
        assertEquals(FIRST_HASHES[0], VM.identityHashCode(first));
        assertEquals(FIRST_HASHES[1], VM.identityHashCode(second));
        assertEquals(FIRST_HASHES[2], VM.identityHashCode(third));
        assertEquals(FIRST_HASHES[3], VM.identityHashCode(object()));
        assertEquals(FIRST_HASHES[2] << 8, ObjectFixture.word(third, ObjectLayout.HEADER_WORD));
    }

    @Test
    public void hashSharesTheHeaderWordWithPinCountAndMark() {
        Object pinned = object();
        ObjectFixture.setWord(pinned, ObjectLayout.HEADER_WORD, 0xF3);
        int hash = VM.identityHashCode(pinned);
        assertEquals(FIRST_HASHES[0], hash);
        assertEquals(hash << 8 | 0xF3, ObjectFixture.word(pinned, ObjectLayout.HEADER_WORD));
        // A hash already in the header is taken as it is.
        Object hashed = object();
        ObjectFixture.setWord(hashed, ObjectLayout.HEADER_WORD, 0xFFFFFE00);
        assertEquals(-2, VM.identityHashCode(hashed));
        assertEquals(FIRST_HASHES[1], VM.identityHashCode(object()));
    }

    @Test
    public void manyHashesAreDistinctNonZero24BitValues() {
        Set<Integer> seen = new HashSet<>();
        int negative = 0;
        for (int i = 0; i < 5000; i++) {
            int hash = VM.identityHashCode(object());
            assertNotEquals(0, hash);
            assertTrue(hash >= -(1 << 23) && hash < 1 << 23);
            assertTrue("repeated hash " + hash, seen.add(hash));
            negative += hash < 0 ? 1 : 0;
        }
        assertTrue(negative > 1000 && negative < 4000);
        assertEquals(0, VM.identityHashCode(null));
    }
}
