package com.torv.loader.code;

import com.torv.loader.link.TestImage;
import com.torv.tools.imagebuilder.SimulatedMemory;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.util.ArrayList;
import java.util.Collections;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Set;

/**
 * The VM's side of compiled suites for host tests: pinned arrays are laid
 * out in a heap region of one test image's simulated memory, which lives as
 * long as the JVM because the code-space table is process-wide; a suite
 * made live is recorded, not installed.
 */
public final class HostSuiteServices extends SuiteServices {
    public static final int STAMP = 0x5EED1234;
    public static final int HEADER = 0x00100000;
    public static final int STATICS_AREA = 0x00600000;
    public static final int MONITOR_SLOTS = 100;
    public static final int INTERN_BUCKETS = 64;

    /**
     * The heap lies just below the suites' virtual pages, so that a branch
     * from a real page reaches the same runtime entries as one from a virtual
     * page (32 MB either way).
     */
    public static final int HEAP = 0x3D000000;

    private static HostSuiteServices shared;

    public final TestImage image = new TestImage();
    public final SimulatedMemory.Region heap = image.memory.map("heap", HEAP, 0x01000000);
    /** Arrays made so far. */
    public int arraysMade;
    public int stamp = STAMP;
    /** The last suite made live: its extra monitors, heads, maps and what it keeps alive. */
    public int installedMonitors = -1;
    public int[] installedHeads;
    public int[] installedMaps;
    public Object[] installedKeep;
    public CodeSpace installedSpace;
    public final List<int[]> synced = new ArrayList<>();
    /** How many ranges were synced when the last suite was made live. */
    public int syncedAtInstall = -1;
    private final Set<Object> imageStrings = Collections.newSetFromMap(new IdentityHashMap<>());

    private HostSuiteServices() {
    }

    /** The one instance, with its image installed afresh (registry, sink) and the services current. */
    public static HostSuiteServices install() {
        if (shared == null) {
            shared = new HostSuiteServices();
        }
        shared.image.install();
        shared.stamp = STAMP;
        shared.installedMonitors = -1;
        shared.installedHeads = null;
        shared.installedMaps = null;
        shared.installedKeep = null;
        shared.installedSpace = null;
        shared.synced.clear();
        shared.syncedAtInstall = -1;
        shared.imageStrings.clear();
        for (int i = 0; i < ClassRegistry.imageClassCount(); i++) {
            shared.imageStrings.add(ClassRegistry.nameOf(ClassRegistry.imageClass(i)));
        }
        SuiteServices.setCurrent(shared);
        return shared;
    }

    public Object newPinnedBytes(int size) {
        return array("[B", size, size);
    }

    public Object newPinnedObjects(int count) {
        return array("[Ljava.lang.Object;", count, 4 * count);
    }

    private Object array(String type, int length, int bytes) {
        SimulatedMemory m = image.memory;
        int at = m.allocate(heap, ObjectLayout.ARRAY_ELEMENTS + bytes, 8);
        m.storeWord(at + ObjectLayout.TYPE_BLOCK, Memory.loadWord(image.cls(type) + ObjectLayout.CLASS_TYPE_BLOCK));
        m.storeWord(at + ObjectLayout.ARRAY_LENGTH, length);
        arraysMade++;
        return m.objectAt(at);
    }

    public void syncCode(int address, int length) {
        synced.add(new int[] {address, length});
    }

    public int imageStamp() {
        return stamp;
    }

    public int imageHeaderAddress() {
        return HEADER;
    }

    public int imageStaticAddress(int offset) {
        return STATICS_AREA + offset;
    }

    public int imageMonitorSlots() {
        return MONITOR_SLOTS;
    }

    public int internTableLength() {
        return INTERN_BUCKETS;
    }

    public boolean isImageString(int string) {
        return imageStrings.contains(Memory.objectAt(string));
    }

    public int identityHash(int object) {
        return (object >>> 2) & 0xFFFFFF;
    }

    public void installSuite(int extraMonitors, int[] heads, int[] maps, int count, Object[] keepAlive,
            CodeSpace space) {
        installedMonitors = extraMonitors;
        installedHeads = heads.clone();
        installedMaps = new int[count];
        System.arraycopy(maps, 0, installedMaps, 0, count);
        installedKeep = keepAlive;
        installedSpace = space;
        syncedAtInstall = synced.size();
    }
}
