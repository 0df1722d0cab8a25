package com.torv.vm.threads;

/**
 * The native side of wait objects and blocking calls (core/natives/wait_objects.cpp):
 * the flag bytes that other operating-system threads write are taken with
 * atomic operations there.
 */
final class WaitPort {
    /** Sets the wait object's signalled byte, then the poll flag. */
    static native void signal(int waitObject);

    /** Clears the signalled byte in one exchange and answers what it held. */
    static native int takeSignal(int waitObject);

    /** The blocking-call record natives use instead of the current thread's; 0 for the thread's. */
    static native void setCurrentRecord(int record);

    /** Calls the record's cleanup callback with the record, when one is set, and clears it. */
    static native void runCleanup(int record);

    /** Clears the poll flag in one exchange and answers whether it was set. */
    static native int takePollFlag();

    private WaitPort() {
    }
}
