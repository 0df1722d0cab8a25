package com.torv.vm;

/**
 * What the object services need from the rest of the runtime core: object
 * and array allocation (the heap's allocObject and allocArray), running
 * compiled code at an address (RuntimeSupport.callCode), and the monitor of
 * a class record while it is initialised (the object monitors). Only this
 * class changes when those parts arrive; host tests put their own version of
 * it on the class path.
 *
 * Until the heap and the call-in entry exist, allocation and calls raise
 * java.lang.Error.
 */
final class CoreServices {
    /** A new zeroed instance of a class, its type block set (the heap's allocObject). */
    static Object allocObject(int cls) {
        throw new Error();
    }

    /** A new zeroed array of an array class, its type block and length set (the heap's allocArray). */
    static Object allocArray(int length, int arrayClass) {
        throw new Error();
    }

    /** Runs compiled code with the argument in r0 (RuntimeSupport.callCode). */
    static void callCode(int code, int argument) {
        throw new Error();
    }

    /**
     * Enters the monitor of a class record. This is where a thread waits
     * while another thread runs the class's initialiser; the initialising
     * thread itself enters again at once.
     */
    static void enterClassMonitor(int cls) {
        VM.monitorEnter(Memory.objectAt(cls));
    }

    static void exitClassMonitor(int cls) {
        VM.monitorExit(Memory.objectAt(cls));
    }

    private CoreServices() {
    }
}
