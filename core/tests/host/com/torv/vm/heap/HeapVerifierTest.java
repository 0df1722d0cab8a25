package com.torv.vm.heap;

import com.torv.vm.boot.FatalExit;
import static org.junit.Assert.assertEquals;

import org.junit.After;
import org.junit.Test;

/** The verification after a collection: sound heaps pass, a reference to a freed block and a broken free list are caught. */
public class HeapVerifierTest {
    private final CollectorFixture gc = new CollectorFixture(0x80000);

    @After
    public void off() {
        HeapVerifier.enabled = false;
    }

    /** A collection with verification on: the fatal error's message, or null. */
    private String failure() {
        HeapVerifier.enabled = true;
        return fatalErrorOf(MarkSweepCollector::collect);
    }

    private static String fatalErrorOf(Runnable action) {
        try {
            action.run();
            return null;
        } catch (FatalExit.FatalError e) {
            return e.getMessage();
        }
    }

    @Test
    public void aSoundHeapPassesEveryCollection() {
        int list = 0;
        for (int i = 0; i < 100; i++) {
            int node = gc.object(gc.node);
            gc.set(node + 12, list);
            list = node;
        }
        int array = gc.array(gc.referenceArray, 10);
        gc.set(array + 16, list);
        gc.setStatic(0, array);
        gc.object(gc.node); // garbage
        assertEquals(null, failure());
        assertEquals(null, failure());
    }

    @Test
    public void aReferenceToAFreedBlockIsFatal() {
        // A live object that still names a block the sweep freed (a root the collector missed).
        int kept = gc.object(gc.node);
        int lost = gc.object(gc.node);
        gc.setStatic(0, kept);
        MarkSweepCollector.collect();
        gc.set(kept + 12, lost);
        assertEquals("heap verification: a bad reference in a field", failure());
    }

    /** The verifier by itself, after a collection left the heap sound. */
    private String verifyNow() {
        return fatalErrorOf(HeapVerifier::verify);
    }

    @Test
    public void aFreeListThatDisagreesWithTheChunksIsFatal() {
        int kept = gc.object(gc.node);
        gc.object(gc.node);
        gc.object(gc.node);
        gc.setStatic(0, kept);
        MarkSweepCollector.collect();
        assertEquals(null, verifyNow());
        int hole = gc.heap.freeList().get(0);

        Heap.used -= 32;
        assertEquals("bytes in use off by a block", "heap verification: free bytes and the free list disagree", verifyNow());
        Heap.used += 32;

        int second = HeapBlocks.next(hole);
        Heap.freeHead = second;
        assertEquals("a free block left out of the list", "heap verification: free bytes and the free list disagree", verifyNow());
        Heap.freeHead = hole;

        HeapBlocks.setNext(hole, kept);
        assertEquals("a live object linked into the list", "heap verification: the free list holds a block that is not free",
                verifyNow());
        HeapBlocks.setNext(hole, second);
        assertEquals(null, verifyNow());
    }
}
