package com.torv.vm;

import static org.junit.Assert.assertEquals;

import org.junit.After;
import org.junit.Test;

/** The verification after a collection: sound heaps pass, a reference to a freed block is caught. */
public class HeapVerifierTest {
    private final CollectorFixture gc = new CollectorFixture(0x80000);

    @After
    public void off() {
        HeapVerifier.enabled = false;
    }

    private String failure() {
        HeapVerifier.enabled = true;
        try {
            MarkSweepCollector.collect();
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
}
