package com.torv.vm.heap;

import com.torv.vm.boot.FatalExit;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/** Marking, references, finalizers and the sweep over small scripted heaps. Host only. */
public class MarkSweepCollectorTest {
    private final CollectorFixture gc = new CollectorFixture(0x80000);

    private void assertRestored(int object, int cls) {
        assertEquals("word 0 is the type block again", gc.heap.typeBlock(cls), gc.word(object));
        assertEquals("no mark left", 0, gc.word(object + ObjectLayout.HEADER_WORD) & 3);
    }

    @Test
    public void aLongListIsMarkedAndEveryFieldRestored() {
        int count = 5000;
        int[] nodes = new int[count];
        for (int i = 0; i < count; i++) {
            nodes[i] = gc.object(gc.node);
            if (i > 0) {
                gc.set(nodes[i - 1] + 12, nodes[i]);
                gc.set(nodes[i] + 16, nodes[i - 1]);
            }
        }
        int garbage = gc.object(gc.node);
        gc.setStatic(0, nodes[0]);
        int collections = MarkSweepCollector.collections();
        MarkSweepCollector.collect();
        for (int i = 0; i < count; i++) {
            assertRestored(nodes[i], gc.node);
            assertEquals(i + 1 < count ? nodes[i + 1] : 0, gc.word(nodes[i] + 12));
            assertEquals(i > 0 ? nodes[i - 1] : 0, gc.word(nodes[i] + 16));
            assertFalse(gc.isFreeBlock(nodes[i]));
        }
        assertTrue("the unreachable node is freed", gc.isFreeBlock(garbage));
        assertEquals(collections + 1, MarkSweepCollector.collections());
    }

    @Test
    public void anArrayWhoseElementsFormAChainIsRestoredExactly() {
        int length = 3000;
        int array = gc.array(gc.referenceArray, length);
        int[] nodes = new int[length];
        for (int i = 0; i < length; i++) {
            nodes[i] = gc.object(gc.node);
            gc.set(array + 16 + 4 * i, i % 7 == 3 ? 0 : nodes[i]);
        }
        // Each node leads to the next one, and the last back into the array.
        for (int i = 0; i + 1 < length; i++) {
            gc.set(nodes[i] + 12, nodes[i + 1]);
        }
        gc.set(nodes[length - 1] + 16, array);
        int empty = gc.array(gc.referenceArray, 0);
        gc.set(nodes[0] + 16, empty);
        gc.setStatic(3, array);
        MarkSweepCollector.collect();
        assertRestored(array, gc.referenceArray);
        assertEquals(length, gc.word(array + ObjectLayout.ARRAY_LENGTH));
        assertEquals(0, gc.word(empty + ObjectLayout.ARRAY_LENGTH));
        for (int i = 0; i < length; i++) {
            assertEquals(i % 7 == 3 ? 0 : nodes[i], gc.word(array + 16 + 4 * i));
            assertEquals(i + 1 < length ? nodes[i + 1] : 0, gc.word(nodes[i] + 12));
            assertRestored(nodes[i], gc.node);
            assertFalse("reached through the chain even where the slot is null", gc.isFreeBlock(nodes[i]));
        }
        assertFalse(gc.isFreeBlock(empty));
    }

    @Test
    public void imageObjectsAreNeitherTracedNorChanged() {
        int image = gc.heap.spareMemory(32);
        gc.set(image, gc.heap.typeBlock(gc.node));
        gc.set(image + ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE | 0x100);
        int heapObject = gc.object(gc.node);
        gc.set(image + 12, heapObject);
        gc.setStatic(0, image);
        MarkSweepCollector.collect();
        assertEquals(ObjectLayout.MARK_IMAGE | 0x100, gc.word(image + ObjectLayout.HEADER_WORD));
        assertEquals(heapObject, gc.word(image + 12));
        assertTrue("only an image object refers to it", gc.isFreeBlock(heapObject));
    }

    @Test
    public void deadNeighboursMergeAndALoneDeadObjectIsItsOwnBlock() {
        int live1 = gc.object(gc.node);
        int dead1 = gc.object(gc.node);
        int live2 = gc.object(gc.node);
        int dead2 = gc.object(gc.node);
        int dead3 = gc.array(gc.intArray, 20);
        int live3 = gc.object(gc.node);
        gc.set(live1 + 12, live2);
        gc.set(live2 + 12, live3);
        gc.setStatic(0, live1);
        MarkSweepCollector.collect();
        List<int[]> blocks = gc.heap.walk(gc.heap.initialChunk);
        assertEquals(live1, blocks.get(0)[0]);
        assertEquals(dead1, blocks.get(1)[0]);
        assertEquals(32, blocks.get(1)[1]);
        assertEquals(1, blocks.get(1)[2]);
        assertEquals(live2, blocks.get(2)[0]);
        assertEquals(dead2, blocks.get(3)[0]);
        assertEquals("a node and an int[20] become one block", 32 + 96, blocks.get(3)[1]);
        assertEquals(1, blocks.get(3)[2]);
        assertEquals(live3, blocks.get(4)[0]);
        assertEquals(dead3, dead2 + 32);
        List<Integer> free = gc.heap.freeList();
        assertEquals("in address order, the rest of the chunk last", dead1, (int) free.get(0));
        assertEquals(dead2, (int) free.get(1));
        assertEquals(3, free.size());
        assertEquals(3 * 32, Heap.used);
    }

    @Test
    public void aChunkWhoseOnlyPinnedObjectDiesLosesItsPinnedFlag() {
        int chunk = gc.heap.initialChunk;
        Heap.pinNextAllocation();
        int pinned = gc.object(gc.node);
        int keeper = gc.object(gc.node);
        gc.setStatic(0, keeper);
        gc.setStatic(1, pinned);
        MarkSweepCollector.collect();
        assertTrue("a live pinned object keeps it pinned", HeapChunk.isPinned(chunk));
        assertEquals(0x10, gc.word(pinned + ObjectLayout.HEADER_WORD));
        gc.setStatic(1, 0);
        MarkSweepCollector.collect();
        assertFalse(HeapChunk.isPinned(chunk));
        assertEquals("a pin prevents moving, not collection: only the keeper is in use", 32, Heap.used);
    }

    @Test
    public void weakReferencesAreClearedOnlyWhenTheReferentIsOnlyWeaklyReachable() {
        int weakOnly = gc.object(gc.node);
        int strong = gc.object(gc.node);
        int lostReference = gc.weak(weakOnly);
        int keptReference = gc.weak(strong);
        int nullReference = gc.weak(0);
        gc.setStatic(0, strong);
        gc.setStatic(1, lostReference);
        gc.setStatic(2, keptReference);
        gc.setStatic(3, nullReference);
        MarkSweepCollector.collect();
        assertEquals(0, gc.word(lostReference + 12));
        assertTrue(gc.isFreeBlock(weakOnly));
        assertEquals(strong, gc.word(keptReference + 12));
        assertFalse(gc.isFreeBlock(strong));
        assertEquals("only the reference with a live referent stays listed",
                keptReference, gc.memory.addressOf(MarkSweepCollector.linkReference(null)));
        assertEquals(0, gc.word(keptReference + 16));
    }

    /** A finalizable runtime object's host face: counts its finalizations and checks it is not yet freed. */
    @SuppressWarnings({"removal", "deprecation"})
    private final class Resource implements Finalizable {
        final int address;
        final List<Integer> log;

        Resource(int address, List<Integer> log) {
            this.address = address;
            this.log = log;
        }

        @Override
        public void finalize() {
            assertFalse("finalized before the sweep frees it", gc.isFreeBlock(address));
            log.add(address);
        }
    }

    /** Allocated and linked as Heap.allocObject does, with the host face bound before anything asks for it. */
    private int resource(int cls, List<Integer> log) {
        int object = Heap.allocate(20);
        gc.memory.bind(new Resource(object, log), object);
        gc.set(object, gc.heap.typeBlock(cls));
        gc.set(object + Heap.linkOffset(cls), Heap.finalizationHead);
        Heap.finalizationHead = object;
        return object;
    }

    @Test
    public void finalizersRunOnceInTheCollectionThatFreesTheObject() {
        int cls = gc.cls(ObjectLayout.CLASS_FINALIZABLE, 20, gc.heap.objectClass, 12);
        gc.name(cls, "com.torv.vm.NativeResource");
        List<Integer> log = new ArrayList<>();
        int first = resource(cls, log);
        int kept = resource(cls, log);
        int last = resource(cls, log);
        gc.setStatic(0, kept);
        MarkSweepCollector.collect();
        assertEquals(List.of(last, first), log);
        assertTrue(gc.isFreeBlock(first));
        assertTrue(gc.isFreeBlock(last));
        assertEquals("the kept object alone stays listed", kept, Heap.finalizationHead);
        assertEquals(0, gc.word(kept + 16));
        MarkSweepCollector.collect();
        assertEquals(2, log.size());
        assertFalse(MarkSweepCollector.finalizersRunning());
        MarkSweepCollector.finishRun();
        assertEquals("at VM stop every listed object is finalized", List.of(last, first, kept), log);
        assertEquals(0, Heap.finalizationHead);
    }

    @Test
    public void aFinalizableClassOutsideTheRuntimeIsAFatalError() {
        int suite = gc.cls(ObjectLayout.CLASS_FINALIZABLE, 20, gc.heap.objectClass, 12);
        gc.name(suite, "org.example.Leak");
        List<Integer> log = new ArrayList<>();
        resource(suite, log);
        try {
            MarkSweepCollector.collect();
            throw new AssertionError("no fatal error");
        } catch (FatalExit.FatalError expected) {
            assertEquals("Finalizable object of a class outside the runtime", expected.getMessage());
        }
        assertTrue("its finalizer never ran", log.isEmpty());
    }
}
