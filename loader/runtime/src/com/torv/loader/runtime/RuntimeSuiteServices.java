package com.torv.loader.runtime;

import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.SuiteServices;
import com.torv.vm.Memory;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.objects.InternTable;
import com.torv.vm.objects.VM;
import com.torv.vm.stacks.CodeDomain;
import com.torv.vm.threads.Monitors;
import com.torv.vm.threads.SchedulerPort;

/**
 * What compiled suites need of this VM, installed at boot: pinned heap
 * arrays, the instruction-cache sync, the built-in image's header and
 * stamp, and the step that makes a compiled suite live (monitor slots, its
 * interned strings, its maps under a new code domain).
 */
final class RuntimeSuiteServices extends SuiteServices {
    private static final RuntimeSuiteServices INSTANCE = new RuntimeSuiteServices();

    static {
        SuiteServices.setCurrent(INSTANCE);
    }

    /** Makes sure the services are installed (the class's initialisation installs them). */
    static void install() {
        SuiteServices.setCurrent(INSTANCE);
    }

    private RuntimeSuiteServices() {
    }

    public Object newPinnedBytes(int size) {
        if (size < 0) {
            throw new IllegalArgumentException("negative block size");
        }
        try {
            Heap.pinNextAllocation();
            return new byte[size];
        } catch (OutOfMemoryError e) {
            return null;
        }
    }

    public Object newPinnedObjects(int count) {
        if (count < 0) {
            throw new IllegalArgumentException("negative array size");
        }
        try {
            Heap.pinNextAllocation();
            return new Object[count];
        } catch (OutOfMemoryError e) {
            return null;
        }
    }

    public void syncCode(int address, int length) {
        if (length > 0) {
            CodeDomain.syncCodeCache(address, length);
        }
    }

    private static int header(int word) {
        return Memory.loadWord(SchedulerPort.imageHeader() + 4 * word);
    }

    public int imageStamp() {
        return header(ImageHeaderWords.IDENTITY_STAMP);
    }

    public int imageHeaderAddress() {
        return SchedulerPort.imageHeader();
    }

    public int imageStaticAddress(int offset) {
        int start = header(ImageHeaderWords.STATICS_START);
        int end = header(ImageHeaderWords.STATICS_END);
        if (offset < 0 || offset >= end - start) {
            throw new Error("no image static at offset " + offset);
        }
        return start + offset;
    }

    public int imageMonitorSlots() {
        return header(ImageHeaderWords.MONITOR_SLOTS);
    }

    public int internTableLength() {
        return InternTable.runtimeBuckets();
    }

    public boolean isImageString(int string) {
        return Heap.isImageObject(Memory.objectAt(string));
    }

    public int identityHash(int object) {
        return VM.identityHashCode(Memory.objectAt(object));
    }

    public void installSuite(int extraMonitors, int[] heads, int[] maps, int count, Object[] keepAlive,
            CodeSpace space) {
        if (extraMonitors < 0 || count < 0 || count > maps.length) {
            throw new IllegalArgumentException("bad suite tables");
        }
        if (extraMonitors > 0) {
            Monitors.growMonitorTable(extraMonitors);
        }
        InternTable.startRuntimeChains(heads);
        Object[] kept = new Object[2];
        kept[0] = keepAlive;
        kept[1] = space;
        CodeDomain.startDomain(kept);
        for (int i = 0; i < count; i++) {
            CodeDomain.registerMap(maps[i]);
        }
    }
}
