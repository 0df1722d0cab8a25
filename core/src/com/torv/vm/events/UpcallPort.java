package com.torv.vm.events;

/** The native side of the upcall dispatcher (core/runtime/upcall_dispatch.cpp). */
final class UpcallPort {
    /** From now on the main loop drains the native upcall queues into the dispatcher. */
    static native void enableDelivery();

    private UpcallPort() {
    }
}
