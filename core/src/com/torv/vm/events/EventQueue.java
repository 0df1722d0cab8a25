package com.torv.vm.events;

import com.torv.vm.Memory;
import com.torv.vm.UninterruptiblePragma;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.threads.NativeWaitObject;

/**
 * A queue of event words: a ring of 256 (at most 255 queued), which the
 * pump waits on as on any wait object. Once native writes are enabled the
 * queue must be pinned, and every append, Java's too, goes through the
 * native side, where producers are serialised and each stored word
 * signals the waiting reader. Before that only Java threads append.
 */
public class EventQueue extends NativeWaitObject {
    static final int WORDS = 256;
    private static final int WRITE = 0;
    private static final int READ = 1;

    private final int[] ring;
    /** The write and read indexes, where native writers find them. */
    private final int[] indexes;
    /** The ring's first element for native writers; 0 until enabled. */
    private int elementAddress;

    public EventQueue() {
        this(false);
    }

    private EventQueue(boolean pinned) {
        if (pinned) {
            Heap.pinNextAllocation();
        }
        ring = new int[WORDS];
        if (pinned) {
            Heap.pinNextAllocation();
        }
        indexes = new int[2];
        init();
    }

    /** A queue pinned, with its ring and indexes, as native writers need: they never move. */
    public static EventQueue newPinned() {
        Heap.pinNextAllocation();
        return new EventQueue(true);
    }

    /** Appends a word; it is dropped when the ring is full. */
    public void put(int word) {
        if (elementAddress != 0) {
            EventPort.append(Memory.addressOf(this), word);
        } else if (javaAppend(word)) {
            signal();
        }
    }

    /** The next word, -1 when none is queued. */
    public int take() {
        return elementAddress != 0 ? EventPort.take(Memory.addressOf(this)) : javaTake();
    }

    public boolean isEmpty() {
        return elementAddress != 0 ? EventPort.isEmpty(Memory.addressOf(this)) : indexes[READ] == indexes[WRITE];
    }

    /** True at once when a word is queued; else waits at most timeout microseconds (0: no limit) for a signal. */
    public boolean waitForEvent(long timeout) {
        if (!isEmpty()) {
            return true;
        }
        return await(timeout);
    }

    /** Publishes the ring to native writers; the queue must be pinned. */
    public void enableNativeWrites() {
        if (elementAddress == 0) {
            int words = Memory.addressOf(ring) + ObjectLayout.ARRAY_ELEMENTS;
            EventPort.attach(Memory.addressOf(this), words, Memory.addressOf(indexes) + ObjectLayout.ARRAY_ELEMENTS);
            elementAddress = words;
        }
    }

    /** Words dropped because the ring was full (counted for a queue with native writes). */
    public int dropped() {
        return elementAddress != 0 ? EventPort.dropped(Memory.addressOf(this)) : 0;
    }

    private boolean javaAppend(int word) throws UninterruptiblePragma {
        int write = indexes[WRITE];
        int next = (write + 1) % WORDS;
        if (next == indexes[READ]) {
            return false;
        }
        ring[write] = word;
        indexes[WRITE] = next;
        return true;
    }

    private int javaTake() throws UninterruptiblePragma {
        int read = indexes[READ];
        if (read == indexes[WRITE]) {
            return -1;
        }
        int word = ring[read];
        indexes[READ] = (read + 1) % WORDS;
        return word;
    }
}
