package com.torv.vm.boot;

/**
 * The port layer's buffer that keeps the application manager's command
 * state from one run of the VM to the next inside one process. One slot:
 * a store replaces what was kept, a load takes it and empties the slot.
 */
public final class CommandStateBuffer {
    /** Keeps a copy of the bytes; false when they could not be kept. */
    public static boolean store(byte[] state) {
        return storeCommandState(state) != 0;
    }

    /** The kept bytes, forgotten by the buffer; null when nothing is kept. */
    public static byte[] load() {
        return loadCommandState();
    }

    private static native int storeCommandState(byte[] state);

    private static native byte[] loadCommandState();

    private CommandStateBuffer() {
    }
}
