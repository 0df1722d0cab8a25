package com.torv.vm.heap;

import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.threads.Scheduler;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.List;
import org.junit.Before;
import org.junit.Test;

/**
 * The compactor over small scripted heaps: a collection, then a compaction,
 * then the layout, the contents and every reference checked. Host only
 * (the stack and native roots are exercised inside the runtime).
 */
public class CompactorTest {
    private final CollectorFixture gc = new CollectorFixture(0x80000);
    /** int[12] and int[20]: blocks of 64 and 96 bytes. */
    private static final int INTS_64 = 12;
    private static final int INTS_96 = 20;
    private static final int HASH = 0x5A5A00;

    @Before
    public void installInThisHeap() {
        install(gc);
    }

    /**
     * The compactor's table is a host array; when it is pinned it gets a
     * block of the simulated heap, so that the pin lands where the runtime
     * would put it.
     */
    private static void install(CollectorFixture fixture) {
        Scheduler.current = null;
        Scheduler.hostThread = null;
        Scheduler.threadTable = null;
        fixture.memory.setPlacer(object -> {
            if (!(object instanceof int[])) {
                return 0;
            }
            int length = ((int[]) object).length;
            int block = Heap.allocate(ObjectLayout.ARRAY_ELEMENTS + 4 * length);
            fixture.set(block, fixture.heap.typeBlock(fixture.intArray));
            fixture.set(block + ObjectLayout.ARRAY_LENGTH, length);
            return block;
        });
        // The first use runs the class's own install; the tests' heaps each get their own.
        Compactor.runs();
        Heap.compactor = null;
        Compactor.install();
    }

    private void collectAndCompact() {
        MarkSweepCollector.collect();
        Compactor.compact();
    }

    private int header(int object) {
        return gc.word(object + ObjectLayout.HEADER_WORD);
    }

    /** Live objects found by a walk of the initial chunk, in address order. */
    private List<int[]> blocks() {
        return gc.heap.walk(gc.heap.initialChunk);
    }

    private int start() {
        return HeapChunk.start(gc.heap.initialChunk);
    }

    private int ints(int length, int first) {
        int array = gc.array(gc.intArray, length);
        for (int i = 0; i < length; i++) {
            gc.set(array + 16 + 4 * i, first + i);
        }
        return array;
    }

    private void assertInts(int array, int length, int first) {
        assertEquals(length, gc.word(array + ObjectLayout.ARRAY_LENGTH));
        for (int i = 0; i < length; i++) {
            assertEquals(first + i, gc.word(array + 16 + 4 * i));
        }
    }

    private void pin(int object) {
        gc.set(object + ObjectLayout.HEADER_WORD, header(object) | 0x10);
    }

    @Test
    public void liveObjectsPackFromTheChunkStartInTheirOrderWithOneFreeBlockAfter() {
        int a = gc.object(gc.node);
        gc.object(gc.node);
        int b = ints(INTS_96, 100);
        gc.array(gc.intArray, 40);
        int c = gc.object(gc.node);
        gc.object(gc.node);
        gc.set(a + ObjectLayout.HEADER_WORD, HASH);
        gc.set(a + 12, b);
        gc.set(c + 16, a);
        gc.setStatic(0, a);
        gc.setStatic(1, c);
        collectAndCompact();

        int newA = start();
        int newB = newA + 32;
        int newC = newB + 96;
        assertEquals(newA, gc.word(CollectorFixture.STATICS));
        assertEquals(newC, gc.word(CollectorFixture.STATICS + 4));
        assertEquals(newB, gc.word(newA + 12));
        assertEquals(newA, gc.word(newC + 16));
        assertInts(newB, INTS_96, 100);
        assertEquals("the hash stays, the marks go", HASH, header(newA));
        assertEquals(0, header(newB) & 3);
        assertEquals(0, header(newC) & 3);
        List<int[]> blocks = blocks();
        assertEquals(newC + 32, blocks.get(3)[0]);
        assertEquals("free after the packed objects", 1, blocks.get(3)[2]);
        List<Integer> free = gc.heap.freeList();
        assertEquals(newC + 32, (int) free.get(0));
        assertEquals(0, gc.word(free.get(0) + ObjectLayout.HEADER_WORD));
        assertTrue("objects moved", Compactor.movedObjects() >= 2);
        assertEquals(Heap.total - Heap.used, HeapBlocks.freeSize(free.get(0)) + freeBytesAfter(free, 1));
    }

    private int freeBytesAfter(List<Integer> free, int from) {
        int bytes = 0;
        for (int i = from; i < free.size(); i++) {
            bytes += HeapBlocks.freeSize(free.get(i));
        }
        return bytes;
    }

    /**
     * A pinned object with a gap in front of it: a later block smaller
     * than the largest gap fills the gap; a block as large as the gap
     * slides to the compaction pointer instead.
     */
    @Test
    public void aBlockSmallerThanTheGapBeforeAPinnedObjectFillsItAndOneAsLargeSlides() {
        int[][] cases = {
            // gap length (ints), moving block length (ints), expected in the gap
            {INTS_96, INTS_64, 1},
            {INTS_96, INTS_96, 0},
            {INTS_64, INTS_96, 0},
        };
        for (int[] row : cases) {
            CollectorFixture fresh = new CollectorFixture(0x80000);
            install(fresh);
            int chunkStart = HeapChunk.start(fresh.heap.initialChunk);
            int gap = fresh.array(fresh.intArray, row[0]);
            int pinned = fresh.object(fresh.node);
            int moving = fresh.array(fresh.intArray, row[1]);
            for (int i = 0; i < row[1]; i++) {
                fresh.set(moving + 16 + 4 * i, 7 * i);
            }
            fresh.set(pinned + ObjectLayout.HEADER_WORD, 0x10);
            fresh.set(pinned + 12, moving);
            fresh.setStatic(0, pinned);
            MarkSweepCollector.collect();
            Compactor.compact();
            int expected = row[2] == 1 ? gap : pinned + 32;
            assertEquals("gap " + row[0] + ", block " + row[1], expected, fresh.word(pinned + 12));
            assertEquals(chunkStart, gap);
            assertEquals("the pinned object stays, still pinned", 0x10, fresh.word(pinned + ObjectLayout.HEADER_WORD));
            for (int i = 0; i < row[1]; i++) {
                assertEquals(7 * i, fresh.word(expected + 16 + 4 * i));
            }
        }
    }

    @Test
    public void referencesFromEveryKindOfSlotFollowTheirObjects() {
        int garbage = gc.array(gc.intArray, 30);
        int first = gc.object(gc.node);
        gc.array(gc.intArray, 10);
        int array = gc.array(gc.referenceArray, 4);
        gc.object(gc.node);
        int monitor = gc.object(gc.node);
        int last = gc.object(gc.node);
        int referent = ints(3, 40);
        int weak = gc.weak(referent);
        Heap.pinNextAllocation();
        int pinned = gc.object(gc.node);
        gc.set(first + 12, last);
        gc.set(last + 12, first);
        gc.set(last + 16, last);
        gc.set(array + 16, first);
        gc.set(array + 20, last);
        gc.set(array + 28, array);
        gc.set(first + ObjectLayout.LOCK_WORD, monitor);
        gc.set(pinned + 12, array);
        gc.set(pinned + 16, weak);
        gc.setStatic(2, pinned);
        gc.setStatic(3, first);
        gc.setStatic(4, referent);
        assertTrue(garbage < first);
        collectAndCompact();

        int newFirst = gc.word(CollectorFixture.STATICS + 12);
        int newArray = gc.word(pinned + 12);
        int newLast = gc.word(newFirst + 12);
        assertEquals("the first live object is at the chunk start", start(), newFirst);
        assertEquals("a later object refers back", newFirst, gc.word(newLast + 12));
        assertEquals("a self-reference", newLast, gc.word(newLast + 16));
        assertEquals(newFirst, gc.word(newArray + 16));
        assertEquals(newLast, gc.word(newArray + 20));
        assertEquals(0, gc.word(newArray + 24));
        assertEquals(newArray, gc.word(newArray + 28));
        int newMonitor = gc.word(newFirst + ObjectLayout.LOCK_WORD);
        assertEquals("the lock word names the moved monitor", gc.heap.typeBlock(gc.node), gc.word(newMonitor));
        assertTrue(newMonitor < monitor);
        int newWeak = gc.word(pinned + 16);
        int newReferent = gc.word(CollectorFixture.STATICS + 16);
        assertEquals("a weak reference's referent follows it", newReferent, gc.word(newWeak + 12));
        assertInts(newReferent, 3, 40);
    }

    @Test
    public void theFinalizationListIsRelinkedThroughTheMovedObjects() {
        int cls = gc.cls(ObjectLayout.CLASS_FINALIZABLE, 20, gc.heap.objectClass, 12);
        int link = Heap.linkOffset(cls);
        gc.array(gc.intArray, 20);
        int older = gc.object(cls);
        gc.object(gc.node);
        int newer = gc.object(cls);
        assertEquals(newer, Heap.finalizationHead);
        assertEquals(older, gc.word(newer + link));
        gc.setStatic(0, older);
        gc.setStatic(1, newer);
        collectAndCompact();
        int newOlder = gc.word(CollectorFixture.STATICS);
        int newNewer = gc.word(CollectorFixture.STATICS + 4);
        assertTrue(newOlder < older && newNewer < newer);
        assertEquals(newNewer, Heap.finalizationHead);
        assertEquals(newOlder, gc.word(newNewer + link));
        assertEquals(0, gc.word(newOlder + link));
    }

    @Test
    public void aFullyPackedHeapStaysWhereItIs() {
        int a = ints(5, 1);
        int b = ints(9, 2);
        gc.set(CollectorFixture.STATICS, a);
        gc.set(CollectorFixture.STATICS + 4, b);
        MarkSweepCollector.collect();
        int used = Heap.used;
        Compactor.compact();
        assertEquals(0, Compactor.movedObjects());
        assertEquals(a, gc.word(CollectorFixture.STATICS));
        assertEquals(b, gc.word(CollectorFixture.STATICS + 4));
        assertEquals(used, Heap.used);
        assertInts(a, 5, 1);
        assertInts(b, 9, 2);
    }
}
