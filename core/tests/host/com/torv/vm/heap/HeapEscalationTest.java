package com.torv.vm.heap;

import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.fail;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/** Running out of memory: collector, compactor, growth and the preallocated error. Host only. */
public class HeapEscalationTest {
    private final HeapFixture heap = new HeapFixture(0x4000);
    private final List<String> calls = new ArrayList<>();

    /** A service that logs its runs and then does what it is given. */
    private class Service implements HeapService {
        final String name;
        final Runnable action;

        Service(String name, Runnable action) {
            this.name = name;
            this.action = action;
        }

        public void perform() {
            calls.add(name);
            action.run();
        }

        public void endOfRun() {
        }
    }

    private class OtherService extends Service {
        OtherService(String name) {
            super(name, () -> { });
        }
    }

    private final int serviceClass = heap.cls(ObjectLayout.ACC_PUBLIC, 12, heap.objectClass);

    private Service service(String name, Runnable action) {
        return heap.placed(new Service(name, action), serviceClass);
    }

    private void fillHeap() {
        while (Heap.freeMemory() > 0) {
            Heap.allocObject(heap.objectClass);
        }
    }

    private OutOfMemoryError runOut(int cls) {
        try {
            Heap.allocObject(cls);
        } catch (OutOfMemoryError e) {
            return e;
        }
        fail("allocation succeeded");
        return null;
    }

    @Test
    public void withNothingToEscalateToTheResultIsThePreallocatedError() {
        assertNotNull(Heap.outOfMemory);
        fillHeap();
        Heap.pinNextAllocation();
        assertSame(Heap.outOfMemory, runOut(heap.objectClass));
        assertEquals(Heap.PIN_OFF, Heap.pinMode);
        assertSame("the same instance every time", Heap.outOfMemory, runOut(heap.objectClass));
        assertEquals(32, Heap.lastFailedSize);
    }

    @Test
    public void collectorThatFreesMemoryLetsTheRequestSucceed() {
        Heap.registerCollector(service("collect", heap::freeEverything));
        fillHeap();
        Object object = Heap.allocObject(heap.objectClass);
        assertEquals(List.of("collect"), calls);
        assertEquals(HeapChunk.start(heap.initialChunk), heap.address(object));
    }

    @Test
    public void escalationRunsCollectorThenCompactorThenGivesUp() {
        Heap.registerCollector(service("collect", () -> { }));
        Heap.registerCompactor(service("compact", () -> { }));
        Heap.allocObject(heap.objectClass);
        assertSame(Heap.outOfMemory, runOut(heap.cls(ObjectLayout.ACC_PUBLIC, 0x8000, heap.objectClass)));
        assertEquals("a request larger than the free bytes is not compacted for", List.of("collect"), calls);

        calls.clear();
        fillHeap();
        FreeListBuilder.begin();
        for (int i = 0; i < 3; i++) {
            FreeListBuilder.append(HeapChunk.start(heap.initialChunk) + 64 * i, 32);
        }
        FreeListBuilder.end();
        assertSame(Heap.outOfMemory, runOut(heap.cls(ObjectLayout.ACC_PUBLIC, 64, heap.objectClass)));
        assertEquals("96 bytes free in three pieces: worth a compaction", List.of("collect", "compact"), calls);
    }

    @Test
    public void collectIfFreeBelowCollectsOnlyWhenFreeSpaceIsShort() {
        Heap.registerCollector(service("collect", () -> { }));
        Heap.registerCompactor(service("compact", () -> { }));
        Heap.collectIfFreeBelow(50);
        assertEquals("all free", List.of(), calls);
        Heap.collectIfFreeBelow(100);
        assertEquals(List.of("collect", "compact"), calls);
        calls.clear();
        while (Heap.freeMemory() * 100 / Heap.totalMemory() > 50) {
            Heap.allocObject(heap.objectClass);
        }
        Heap.collectIfFreeBelow(50);
        assertEquals(List.of("collect", "compact"), calls);
    }

    @Test
    public void aSecondServiceMustBeOfTheFirstOnesClass() {
        int derivedClass = heap.cls(ObjectLayout.ACC_PUBLIC, 12, serviceClass);
        int unrelatedClass = heap.cls(ObjectLayout.ACC_PUBLIC, 12, heap.objectClass);
        Service first = service("first", () -> { });
        Heap.registerCollector(first);
        Heap.registerCompactor(first);

        Service derived = heap.placed(new Service("derived", () -> { }), derivedClass);
        Heap.registerCollector(derived);
        assertSame(derived, Heap.collector);

        Service unrelated = heap.placed(new OtherService("unrelated"), unrelatedClass);
        String[] expected = {"Collector already registered", "Compactor already registered"};
        for (int i = 0; i < 2; i++) {
            try {
                if (i == 0) {
                    Heap.registerCollector(unrelated);
                } else {
                    Heap.registerCompactor(unrelated);
                }
                fail(expected[i]);
            } catch (RuntimeException e) {
                assertEquals(expected[i], e.getMessage());
            }
        }
        assertSame(derived, Heap.collector);
        assertSame(first, Heap.compactor);
    }

    @Test
    public void growthIsRefusedAfterTheInitialHeap() {
        int total = Heap.totalMemory();
        assertEquals(false, HeapChunks.growHeap(0x1000));
        assertEquals(false, HeapChunks.growHeap(0));
        assertEquals(total, Heap.totalMemory());
    }
}
