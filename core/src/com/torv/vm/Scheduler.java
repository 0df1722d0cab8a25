package com.torv.vm;

/** Until green threads exist: the host runs the main thread's work itself, so an exit ends the process. */
final class Scheduler {
    static void returnToHost() {
        halt(VMControl.exitCode());
    }

    private static native void halt(int code);

    private Scheduler() {
    }
}
