package com.torv.vm.natives;

import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.Memory;
import com.torv.vm.heap.Heap;
import com.torv.vm.stacks.StackTrace;
import com.torv.vm.stacks.Stacks;
import com.torv.vm.threads.Monitors;

/**
 * What the object services need from the rest of the runtime core: object
 * and array allocation (the heap's allocObject and allocArray), running
 * compiled code at an address (RuntimeSupport.callCode), and the monitor of
 * a class record while it is initialised (the object monitors). Only this
 * class changes when those parts arrive; host tests put their own version of
 * it on the class path.
 */
public final class CoreServices {
    /** A new zeroed instance of a class, its type block set (the heap's allocObject). */
    public static Object allocObject(int cls) {
        return Heap.allocObject(cls);
    }

    /** A new zeroed array of an array class, its type block and length set (the heap's allocArray). */
    public static Object allocArray(int length, int arrayClass) {
        return Heap.allocArray(length, arrayClass);
    }

    /**
     * Records a new Throwable's stack trace from the call site of its
     * allocation: seen from here, Heap.fillStackTrace's caller is the
     * allocator, whose caller allocated.
     */
    public static void fillStackTrace(Object throwable) {
        int heapFrame = Memory.loadWord(RuntimeSupport.framePointer() + RuntimeLayout.FRAME_CALLER_FP);
        StackTrace.fillAtAllocation(throwable, Memory.loadWord(heapFrame + RuntimeLayout.FRAME_CALLER_FP));
    }

    /** The runtime's own paths borrow the 512 bytes below the stack limit (stack limits). */
    public static void borrowStackReserve() {
        Stacks.borrowReserve();
    }

    public static void returnStackReserve() {
        Stacks.releaseReserve();
    }

    /** Starts an exception's trace in the code that called the object services. */
    public static Throwable atServiceCaller(Throwable t) {
        return StackTrace.atServiceCaller(t);
    }

    /** Runs compiled code with the argument in r0 (RuntimeSupport.callCode). */
    public static native void callCode(int code, int argument);

    /**
     * Enters the monitor of a class record. This is where a thread waits
     * while another thread runs the class's initialiser; the initialising
     * thread itself enters again at once.
     */
    public static void enterClassMonitor(int cls) {
        Monitors.monitorEnter(Memory.objectAt(cls));
    }

    public static void exitClassMonitor(int cls) {
        Monitors.monitorExit(Memory.objectAt(cls));
    }

    private CoreServices() {
    }
}
