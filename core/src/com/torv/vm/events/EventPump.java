package com.torv.vm.events;

/**
 * The event pump's loop: takes the words of the global queue, handles the
 * kinds the runtime handles itself, forwards the others to the queue of the
 * user-interface layer (dropped while none is set), and ends at the word 6.
 */
public abstract class EventPump implements Runnable {
    static final int STOP = 6;

    /** The global queue the pump reads. */
    protected final EventQueue queue;
    private EventQueue forwardQueue;

    protected EventPump(EventQueue queue) {
        this.queue = queue;
    }

    /** Where the words the pump does not handle go; null drops them. */
    public synchronized void setForwardQueue(EventQueue forward) {
        forwardQueue = forward;
    }

    /** Starts the pump's thread, then lets native producers post to the global queue. */
    public void start() {
        new Thread(this).start();
        attachNative();
    }

    /** Stops native posting and the pump: the stop word gets through even a full queue. */
    public synchronized void shutdown() {
        detachNative();
        queue.put(STOP);
    }

    /** Appends a word to the global queue from Java. */
    public void post(int word) {
        queue.put(word);
    }

    public void run() {
        for (;;) {
            int word = queue.take();
            if (word == -1) {
                queue.waitForEvent(0);
                continue;
            }
            if (word == STOP) {
                return;
            }
            if (!handle(word)) {
                EventQueue forward;
                synchronized (this) {
                    forward = forwardQueue;
                }
                if (forward != null) {
                    forward.put(word);
                }
            }
        }
    }

    /** Handles a word the runtime acts on itself; false for one to forward. */
    protected abstract boolean handle(int word);

    /** Registers the global queue with the port layer. */
    protected abstract void attachNative();

    /** Unregisters it. */
    protected abstract void detachNative();
}
