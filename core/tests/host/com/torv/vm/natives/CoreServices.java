package com.torv.vm.natives;

import com.torv.loader.link.TestImage;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.ObjectCopier;
import com.torv.vm.layout.ObjectLayout;
import com.torv.tools.imagebuilder.SimulatedMemory;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Host version of the core services the object services use: objects and
 * arrays are bump-allocated in a test image's data region (finalizable ones
 * linked into a finalization list as the heap does), compiled code is a
 * table of actions by code address, and the class monitor counts its
 * holders and can run an action in place of another thread that held it.
 */
public final class CoreServices {
    private static TestImage image;
    /** Head of the finalization list: the newest finalizable object, or 0. */
    public static int finalizationHead;
    /** Monitor enters minus exits. */
    public static int monitorsHeld;
    /** What happens while a caller waits to enter a class monitor (another thread's work), or null. */
    public static Runnable whileWaiting;
    /** The code addresses run by callCode, in order. */
    static final List<Integer> called = new ArrayList<>();
    private static final Map<Integer, Runnable> code = new HashMap<>();

    /** Starts afresh over a new test image. */
    public static void reset(TestImage testImage) {
        image = testImage;
        finalizationHead = 0;
        monitorsHeld = 0;
        whileWaiting = null;
        called.clear();
        code.clear();
    }

    /** Compiled code at an address: the action callCode runs. */
    public static void defineCode(int address, Runnable action) {
        code.put(address, action);
    }

    public static Object allocObject(int cls) {
        int typeBlock = Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
        int object = allocate(typeBlock, Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE));
        if ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_FINALIZABLE) != 0) {
            Memory.storeWord(object + ObjectCopier.finalizationLink(cls), finalizationHead);
            finalizationHead = object;
        }
        return Memory.objectAt(object);
    }

    public static Object allocArray(int length, int arrayClass) {
        int typeBlock = Memory.loadWord(arrayClass + ObjectLayout.CLASS_TYPE_BLOCK);
        int log = Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) & 0xFF;
        int array = allocate(typeBlock, ObjectLayout.ARRAY_ELEMENTS + (length << log));
        Memory.storeWord(array + ObjectLayout.ARRAY_LENGTH, length);
        return Memory.objectAt(array);
    }

    private static int allocate(int typeBlock, int size) {
        SimulatedMemory memory = image.memory;
        int object = memory.allocate(image.data, (size + 3) & ~3, 8);
        memory.storeWord(object + ObjectLayout.TYPE_BLOCK, typeBlock);
        return object;
    }

    public static void borrowStackReserve() {
    }

    public static void returnStackReserve() {
    }

    public static Throwable atServiceCaller(Throwable t) {
        return t;
    }

    /** Host tests record no stack traces. */
    public static void fillStackTrace(Object throwable) {
    }

    public static void callCode(int address, int argument) {
        Runnable action = code.get(address);
        if (action == null) {
            throw new IllegalStateException("no code at " + SimulatedMemory.hex(address));
        }
        called.add(address);
        action.run();
    }

    public static void enterClassMonitor(int cls) {
        if (monitorsHeld == 0 && whileWaiting != null) {
            Runnable other = whileWaiting;
            whileWaiting = null;
            other.run();
        }
        monitorsHeld++;
    }

    public static void exitClassMonitor(int cls) {
        monitorsHeld--;
    }

    private CoreServices() {
    }
}
