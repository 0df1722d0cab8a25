package com.torv.vm.heap;

import com.torv.vm.Uninterruptible;

/**
 * Where heap chunks come from. The process maps one heap area at start-up and
 * offers it here before the heap starts; a request for the initial heap
 * (size 0) hands the whole area over, and every later request is refused,
 * which the heap takes as "growth failed", not as an error. Memory given back
 * becomes available to the next initial-heap request again.
 *
 * The grant is written back into two words instead of an object, because it
 * is asked for while memory is short.
 */
public final class ChunkPort implements Uninterruptible {
    private static int area;
    private static int areaSize;
    private static boolean handedOver;
    private static int grantedMemory;
    private static int grantedSize;

    /** The start-up code offers the mapped heap area (address and size in bytes). */
    public static void offerInitialHeap(int address, int size) {
        area = address;
        areaSize = size;
        handedOver = false;
    }

    /** Asks for a chunk of at least size bytes (0 = the initial heap); true when one was granted. */
    static boolean request(int size) {
        if (size == 0 && area != 0 && !handedOver) {
            handedOver = true;
            grantedMemory = area;
            grantedSize = areaSize;
            return true;
        }
        grantedMemory = 0;
        grantedSize = 0;
        return false;
    }

    /** The memory address of the last grant. */
    static int grantedMemory() {
        return grantedMemory;
    }

    /** The size in bytes of the last grant. */
    static int grantedSize() {
        return grantedSize;
    }

    /** Takes back memory that a grant handed over; anything else is ignored. */
    static void giveBack(int memory) {
        if (memory != 0 && memory == area) {
            handedOver = false;
        }
    }

    private ChunkPort() {
    }
}
