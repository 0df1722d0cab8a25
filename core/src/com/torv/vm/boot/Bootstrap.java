package com.torv.vm.boot;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.heap.ChunkPort;
import com.torv.vm.heap.Heap;
import com.torv.vm.heap.HeapVerifier;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.objects.Utf8;
import com.torv.vm.objects.VM;
import com.torv.vm.stacks.CodeDomain;
import com.torv.vm.stacks.StackGrowth;
import com.torv.vm.stacks.Unwinder;
import com.torv.vm.threads.Monitors;
import com.torv.vm.threads.NativeWaitObject;
import com.torv.vm.threads.Scheduler;
import com.torv.vm.threads.SchedulerPort;
import com.torv.vm.threads.ThreadRecord;

/**
 * VM start from the port layer, and the main thread's boot: the image's
 * static initialisers in list order, then the start-up class.
 */
public final class Bootstrap implements Runnable {
    /** The start-up class, whose static main(String[]) runs once the image's initialisers have. */
    static final String STARTUP_CLASS = "com.torv.ams.Main";

    // Words of the start block the port layer hands to start.
    private static final int HEAP_BASE = RuntimeLayout.START_HEAP_BASE;
    private static final int HEAP_SIZE = RuntimeLayout.START_HEAP_SIZE;
    private static final int ARGUMENT_COUNT = RuntimeLayout.START_ARGUMENT_COUNT;
    private static final int ARGUMENT_VECTOR = RuntimeLayout.START_ARGUMENT_VECTOR;
    private static final int IMAGE_HEADER = RuntimeLayout.START_IMAGE_HEADER;
    private static final int INITIALIZER_LIST = RuntimeLayout.START_INITIALIZER_LIST;
    private static final int METHOD_NAMES = RuntimeLayout.START_METHOD_NAMES;
    private static final int FIELD_NAMES = RuntimeLayout.START_FIELD_NAMES;
    private static final int SIGNATURES = RuntimeLayout.START_SIGNATURES;
    /** Header word of the image's class list. */
    private static final int HEADER_CLASS_LIST = 4 * ImageHeaderWords.CLASS_LIST;

    private static Bootstrap current;

    /** The level the VM start commits before any Java thread runs. */
    private static final int LEVEL_STARTED = 1;

    private final String[] arguments;
    private final int initializers;
    /** Pinned: the host signals it from any thread, with the host level as its value word. */
    private NativeWaitObject runLevelWaitObject;
    private int allowedLevel;
    private int hostLevelPointer;
    private int currentLevel = LEVEL_STARTED;
    private int requestedLevel = LEVEL_STARTED;

    private Bootstrap(String[] arguments, int initializers) {
        this.arguments = arguments;
        this.initializers = initializers;
    }

    /**
     * VM start: the heap over the port layer's area, the runtime core's
     * state, the class library's tables, then the main thread. Answers 0,
     * or -1 when the heap cannot start.
     */
    static int start(int block) {
        ChunkPort.offerInitialHeap(Memory.loadWord(block + HEAP_BASE), Memory.loadWord(block + HEAP_SIZE));
        if (!Heap.start(Memory.loadWord(block + IMAGE_HEADER))) {
            return -1;
        }
        int header = Memory.loadWord(block + IMAGE_HEADER);
        ClassRegistry.initClassTable(Memory.loadWord(header + HEADER_CLASS_LIST));
        SymbolTable.initTables(Memory.loadWord(block + METHOD_NAMES), Memory.loadWord(block + FIELD_NAMES),
                Memory.loadWord(block + SIGNATURES));
        Monitors.startMonitors();
        VM.startIdentityHash();
        Unwinder.preallocate();
        StackGrowth.prepare();
        Scheduler.start();
        String[] arguments = Utf8.newStringArray(Memory.loadWord(block + ARGUMENT_COUNT),
                Memory.loadWord(block + ARGUMENT_VECTOR));
        if (!Launcher.runStatic("java.lang.String", "initialize")) {
            return -1;
        }
        Scheduler.init();
        current = new Bootstrap(arguments, Memory.loadWord(block + INITIALIZER_LIST));
        Heap.pinNextAllocation();
        NativeWaitObject w = new NativeWaitObject();
        w.init();
        current.runLevelWaitObject = w;
        current.hostLevelPointer = RunLevelPort.registerWaitObject(w);
        Thread main = new Thread(current);
        Scheduler.setThreadPriority(main, Thread.NORM_PRIORITY);
        ThreadRecord.start(Scheduler.recordOf(main), false);
        // The first tick: from here every preemption taken arms the next.
        SchedulerPort.armTick();
        return 0;
    }

    /**
     * VM stop, called by the port layer after the last step and before the
     * heap goes back: the code placed on the device gives its blocks back.
     * No Java code is left to catch an exception, so none escapes; answers
     * 0, or -1 when the release failed.
     */
    static int stop() {
        try {
            CodeDomain.release();
            return 0;
        } catch (Throwable t) {
            return -1;
        }
    }

    /**
     * Asks for a run level: 1 when it is already current, 2 when it is
     * above the host level (nothing changes), else 0 once announced to the host.
     */
    public static int requestRunLevel(int level, int argument) {
        Bootstrap b = current;
        synchronized (b) {
            if (level == b.currentLevel) {
                b.requestedLevel = b.currentLevel;
                return 1;
            }
            if (level > b.currentLevel) {
                b.allowedLevel = Memory.loadWord(b.hostLevelPointer);
                if (level > b.allowedLevel) {
                    return 2;
                }
            }
            b.requestedLevel = level;
            RunLevelPort.report(0, b.currentLevel, level, argument);
            return 0;
        }
    }

    /**
     * Commits a run level; level 0 first unregisters the run-level wait
     * object. The committed level becomes current (not whichever was last
     * requested). When the host answers the commit with non-zero, the
     * scheduler hands control back to it.
     */
    public static void setRunLevel(int level, int argument) {
        Bootstrap b = current;
        int old;
        synchronized (b) {
            if (level == b.currentLevel) {
                return;
            }
            if (level == 0) {
                RunLevelPort.registerWaitObject(null);
            }
            old = b.currentLevel;
            b.currentLevel = level;
            b.requestedLevel = level;
        }
        if (RunLevelPort.report(1, old, level, argument) != 0) {
            Scheduler.returnToHost();
        }
    }

    /** The wait object the application manager waits on; its value word is the host level it was signalled with. */
    public static NativeWaitObject runLevelWaitObject() {
        return current.runLevelWaitObject;
    }

    /** The level the host asks for now. */
    public static int hostLevel() {
        return Memory.loadWord(current.hostLevelPointer);
    }

    /** The level the Java side committed last. */
    public static int currentLevel() {
        return current.currentLevel;
    }

    public void run() {
        try {
            for (int p = initializers; Memory.loadWord(p) != 0; p += 4) {
                CoreServices.callCode(Memory.loadWord(p), 0);
            }
        } catch (Throwable t) {
            try {
                t.printStackTrace();
            } finally {
                VMControl.exit(-1);
            }
            return;
        }
        for (int i = 0; i < arguments.length; i++) {
            if (arguments[i].equals("-Xexcept")) {
                Unwinder.traceThrows = true;
            } else if (arguments[i].equals("-Xverifyheap")) {
                HeapVerifier.enabled = true;
            } else if (arguments[i].equals("-Xcompactgc")) {
                Heap.compactEveryCollection = true;
            }
        }
        Launcher.runMain(STARTUP_CLASS, arguments);
    }
}
