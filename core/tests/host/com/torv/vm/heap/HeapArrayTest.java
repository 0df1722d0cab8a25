package com.torv.vm.heap;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotSame;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.fail;

import java.util.HashSet;
import java.util.Set;
import org.junit.Test;

/** Array lengths at the limits, multi-dimensional shapes and shrinking. Host only. */
public class HeapArrayTest {
    private final HeapFixture heap = new HeapFixture(0x10000);

    @Test
    public void negativeLengthRaisesNegativeArraySizeException() {
        int[] lengths = {-1, Integer.MIN_VALUE};
        for (int length : lengths) {
            Heap.pinNextAllocation();
            try {
                Heap.allocArray(length, heap.arrayClass(2, false));
                fail("allocated length " + length);
            } catch (NegativeArraySizeException e) {
                assertEquals(Heap.PIN_OFF, Heap.pinMode);
            }
        }
        assertNull(NoThrowAllocation.allocArrayNoThrow(-1, heap.arrayClass(0, false)));
    }

    /** Lengths at the refusal limit get a new error without a search; just below it, the search fails and the preallocated one comes. */
    @Test
    public void hugeLengthsRunOutOfMemory() {
        int[][] cases = {
            // shift, length, 1 = refused outright
            {0, 0x7FFF0000, 1}, {0, 0x7FFEFFFF, 0},
            {1, 0x3FFF8000, 1}, {1, 0x3FFF7FFF, 0},
            {2, 0x1FFFC000, 1}, {2, 0x1FFFBFFF, 0},
            {3, 0x10000000, 1}, {3, 0x0FFFDFFF, 0},
            {2, Integer.MAX_VALUE, 1},
        };
        for (int[] c : cases) {
            int cls = heap.arrayClass(c[0], false);
            String what = "shift " + c[0] + " length " + Integer.toHexString(c[1]);
            Heap.lastFailedSize = 0;
            Heap.pinNextAllocation();
            try {
                Heap.allocArray(c[1], cls);
                fail(what);
            } catch (OutOfMemoryError e) {
                if (c[2] == 1) {
                    assertNotSame(what, Heap.outOfMemory, e);
                    assertEquals(what + ": no search", 0, Heap.lastFailedSize);
                } else {
                    assertSame(what, Heap.outOfMemory, e);
                    assertEquals(what, HeapBlocks.round(16 + (c[1] << c[0])), Heap.lastFailedSize);
                }
                assertEquals(Heap.PIN_OFF, Heap.pinMode);
            }
            assertNull(what, NoThrowAllocation.allocArrayNoThrow(c[1], cls));
        }
        assertEquals(0, Heap.totalMemory() - Heap.freeMemory());
    }

    @Test
    public void multiArrayRepeatsThePrototypesShape() {
        int ints = heap.arrayClass(2, false);
        int intRows = heap.arrayClass(2, true);
        int intPlanes = heap.arrayClass(2, true);
        // new int[3][2][5], built innermost first as the compiler does.
        Object row = Heap.allocArray(5, ints);
        Object plane = Heap.allocMultiArray(2, row, intRows);
        Object cube = Heap.allocMultiArray(3, plane, intPlanes);

        int c = heap.address(cube);
        assertEquals(3, heap.word(c + 12));
        assertEquals(heap.address(plane), heap.word(c + 16));
        Set<Integer> rows = new HashSet<>();
        for (int i = 0; i < 3; i++) {
            int p = heap.word(c + 16 + 4 * i);
            assertEquals(heap.typeBlock(intRows), heap.word(p));
            assertEquals(2, heap.word(p + 12));
            for (int j = 0; j < 2; j++) {
                int r = heap.word(p + 16 + 4 * j);
                assertEquals(heap.typeBlock(ints), heap.word(r));
                assertEquals(5, heap.word(r + 12));
                rows.add(r);
            }
        }
        assertEquals(6, rows.size());
        assertEquals("six rows of 5 ints, three planes and the cube", 6 * 64 + 3 * 32 + 32,
                Heap.totalMemory() - Heap.freeMemory());
        assertEquals(heap.address(row), heap.word(heap.address(plane) + 16));

        Object empty = Heap.allocMultiArray(0, Heap.allocArray(4, ints), intRows);
        assertEquals(0, heap.word(heap.address(empty) + 12));
        try {
            Heap.allocMultiArray(-2, row, intRows);
            fail();
        } catch (NegativeArraySizeException expected) {
        }
    }

    @Test
    public void arrayLikeCopiesClassAndLengthButNotElements() {
        int chars = heap.arrayClass(1, false);
        Object source = Heap.allocArray(7, chars);
        heap.memory.storeHalf(heap.address(source) + 16, 'x');
        Object copy = Heap.allocArrayLike(source);
        int a = heap.address(copy);
        assertEquals(heap.typeBlock(chars), heap.word(a));
        assertEquals(7, heap.word(a + 12));
        assertEquals(0, heap.memory.loadHalf(a + 16));

        int refs = heap.arrayClass(2, true);
        Object nulls = Heap.allocArray(3, refs);
        Object nullsCopy = Heap.allocArrayLike(nulls);
        assertEquals(0, heap.word(heap.address(nullsCopy) + 16));
    }

    @Test
    public void shrinkInPlaceLeavesADeadFillerAndGrowingGivesANewArray() {
        int ints = heap.arrayClass(2, false);
        Object array = Heap.allocArray(100, ints);
        int a = heap.address(array);
        int usedBefore = Heap.totalMemory() - Heap.freeMemory();
        assertSame(array, Heap.shrinkArray(array, 10));
        assertEquals(10, heap.word(a + 12));
        int filler = a + 64;
        assertEquals(heap.typeBlock(ints), heap.word(filler));
        assertEquals(0, heap.word(filler + 4));
        assertEquals(0, heap.word(filler + 8));
        assertEquals((416 - 64 - 16) / 4, heap.word(filler + 12));
        assertEquals(416 - 64, HeapBlocks.blockSize(filler));
        assertEquals("the filler stays in use until a collection", usedBefore, Heap.totalMemory() - Heap.freeMemory());

        assertSame("same granules: only the length changes", array, Heap.shrinkArray(array, 12));
        assertEquals(12, heap.word(a + 12));
        Object grown = Heap.shrinkArray(array, 20);
        assertNotSame(array, grown);
        assertEquals(20, heap.word(heap.address(grown) + 12));
        assertEquals(0, heap.word(heap.address(grown) + 16));

        Object plain = Heap.allocObject(heap.objectClass);
        assertSame(plain, Heap.shrinkArray(plain, 0));
        assertNull(Heap.shrinkArray(null, 0));
        try {
            Heap.shrinkArray(array, -1);
            fail();
        } catch (NegativeArraySizeException expected) {
            assertEquals(12, heap.word(a + 12));
        }
    }

    @Test
    public void noThrowAllocationsAnswerNullWhenMemoryIsShort() {
        int bytes = heap.arrayClass(0, false);
        assertNull("larger than the whole heap", NoThrowAllocation.allocArrayNoThrow(Heap.totalMemory(), bytes));
        Object all = NoThrowAllocation.allocArrayNoThrow(Heap.freeMemory() - 16, bytes);
        assertEquals(0, Heap.freeMemory());
        assertEquals(Heap.totalMemory() - 16, heap.word(heap.address(all) + 12));
        assertNull(NoThrowAllocation.allocArrayNoThrow(0, bytes));
        assertNull(NoThrowAllocation.allocNoThrow(heap.objectClass));
        assertEquals(Heap.PIN_OFF, Heap.pinMode);
    }

    @Test
    public void noThrowInstanceOfAnArrayClassIsAnEmptyArray() {
        int longs = heap.arrayClass(3, false);
        Object array = NoThrowAllocation.allocNoThrow(longs);
        int a = heap.address(array);
        assertEquals(heap.typeBlock(longs), heap.word(a));
        assertEquals(0, heap.word(a + 12));
        assertEquals(32, HeapBlocks.blockSize(a));
        int unusable = heap.cls(0, -2, heap.objectClass);
        assertNull(NoThrowAllocation.allocNoThrow(unusable));
    }
}
