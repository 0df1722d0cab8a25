package com.torv.vm.events;

/**
 * The native side of the event queues (core/runtime/event_natives.cpp): a
 * queue whose ring native writers use is appended to and taken from there,
 * under the lock that serialises every producer.
 */
final class EventPort {
    /** Lets native writers append to the pinned queue's ring (its words and its two indexes). */
    static native void attach(int queue, int words, int indexes);

    /** False when the word was dropped (the ring is full). */
    static native boolean append(int queue, int word);

    /** The next word, or -1 when none is queued. */
    static native int take(int queue);

    static native boolean isEmpty(int queue);

    /** Words the ring has dropped because it was full. */
    static native int dropped(int queue);

    /** The queue that Torv_PostNativeEvent and the main loop's events go to; 0 for none. */
    static native void setGlobalQueue(int queue);

    /** Registers the queue as the port layer's event sink; 0 unregisters. */
    static native void setEventSink(int queue);

    private EventPort() {
    }
}
