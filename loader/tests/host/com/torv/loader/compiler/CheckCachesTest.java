package com.torv.loader.compiler;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

/**
 * The check caches' answers that the walk asks in one call: a reference
 * local's known type (its noted array length, else non-null, else
 * unknown), the local keys copied for a boundary, and the field keys
 * dropped at a store of a field. Host only; no code is emitted.
 */
public class CheckCachesTest {
    private static final int FIELD = 65536;

    private static CheckCaches caches() {
        CheckCaches caches = new CheckCaches();
        caches.reset();
        return caches;
    }

    /** What a push used to ask: hasNonNull, then a length above 0 from lengthOf. */
    private static int separateAnswers(CheckCaches caches, int key) {
        int t = -OperandStack.REFERENCE;
        if (caches.hasNonNull(key)) {
            t = 0;
        }
        int length = caches.lengthOf(key);
        return length > 0 ? length : t;
    }

    @Test
    public void referenceTypeAgreesWithTheSeparateQuestions() {
        // Per case: keys added non-null, then (key, length) pairs noted, then a local dropped (-1: none);
        // the key asked and the type expected.
        Object[][] cases = {
            {new int[0], new int[0], -1, 1, -OperandStack.REFERENCE},
            {new int[] {1}, new int[0], -1, 1, 0},
            {new int[] {2, 3, 1}, new int[0], -1, 1, 0},
            {new int[0], new int[] {1, 7}, -1, 1, 7},
            {new int[] {1}, new int[] {1, 7}, -1, 1, 7},
            // A length of 0 leaves what the non-null cache knows.
            {new int[] {1}, new int[] {1, 0}, -1, 1, 0},
            {new int[0], new int[] {1, 0}, -1, 1, -OperandStack.REFERENCE},
            // Another key's facts say nothing; a field key of the local is not the local.
            {new int[] {2, 1 + 5 * FIELD}, new int[] {2, 9}, -1, 1, -OperandStack.REFERENCE},
            // The first noted length of a key is its answer.
            {new int[0], new int[] {3, 4, 1, 5}, -1, 1, 5},
            // A dropped local's places are empty: its facts are gone, the others stay.
            {new int[] {1, 2}, new int[] {1, 6, 2, 8}, 0, 1, -OperandStack.REFERENCE},
            {new int[] {1, 2}, new int[] {1, 6, 2, 8}, 0, 2, 8},
        };
        for (int c = 0; c < cases.length; c++) {
            CheckCaches caches = caches();
            int[] nonNull = (int[]) cases[c][0];
            int[] lengths = (int[]) cases[c][1];
            for (int i = 0; i < nonNull.length; i++) {
                caches.addNonNull(nonNull[i]);
            }
            for (int i = 0; i < lengths.length; i += 2) {
                caches.addLength(lengths[i], lengths[i + 1]);
            }
            int dropped = ((Integer) cases[c][2]).intValue();
            if (dropped >= 0) {
                caches.dropLocal(dropped);
            }
            int key = ((Integer) cases[c][3]).intValue();
            int want = ((Integer) cases[c][4]).intValue();
            assertEquals("case " + c, want, caches.referenceType(key));
            assertEquals("case " + c + " against the separate questions", separateAnswers(caches, key),
                    caches.referenceType(key));
        }
    }

    @Test
    public void copyLocalKeysKeepsOrderSkipsFieldKeysTheExceptionAndStopsAtTheEnd() {
        CheckCaches caches = caches();
        int[] added = {3, 2 + 4 * FIELD, 5, 1, 7};
        for (int i = 0; i < added.length; i++) {
            caches.addNonNull(added[i]);
        }
        caches.dropLocal(6); // key 7 gone: an empty place among the used ones
        int[] to = {-9, -9, -9, -9, -9, -9};
        assertEquals(3, caches.copyLocalKeys(to, 1, 5, 5));
        assertArrayEquals(new int[] {-9, 3, 1, -9, -9, -9}, to);
        // The room ends the copy, whatever is left.
        int[] small = {-9, -9, -9};
        assertEquals(2, caches.copyLocalKeys(small, 1, 2, 0));
        assertArrayEquals(new int[] {-9, 3, -9}, small);
        // Nothing known: nothing copied.
        assertEquals(2, caches().copyLocalKeys(small, 2, 3, 0));
    }

    @Test
    public void dropFieldKeysDropsOneFieldOrEveryFieldAndKeepsTheLocals() {
        int a = 1 + 4 * FIELD;
        int b = 2 + 9 * FIELD;
        for (int pass = 0; pass < 2; pass++) {
            CheckCaches caches = caches();
            caches.addNonNull(3);
            caches.addNonNull(a);
            caches.addNonNull(b);
            caches.addPair(a, 2);
            caches.addPair(1, 2);
            caches.addPair(b, 3);
            // Field 4 alone, then every field (-1).
            caches.dropFieldKeys(pass == 0 ? 4 : -1);
            assertTrue(caches.hasNonNull(3));
            assertFalse(caches.hasNonNull(a));
            assertEquals(pass == 0, caches.hasNonNull(b));
            assertFalse(caches.hasPair(a, 2));
            assertTrue(caches.hasPair(1, 2));
            assertEquals(pass == 0, caches.hasPair(b, 3));
        }
    }
}
