package com.torv.vm.events;

import com.torv.ams.Scheduler;
import com.torv.media.MediaManager;
import com.torv.midp.MIDPToolkit;
import com.torv.vm.Memory;

/**
 * The event pump of the global queue: a key that answers the application
 * manager's question on the screen goes to it, the END key's release to
 * its exit request, screen rotations to its rotation entry and routed
 * (media) words to the players; everything else is forwarded.
 */
public final class NativeEventDispatcher extends EventPump {
    private static final int KIND_KEY_PRESS = 3;
    private static final int KIND_KEY_RELEASE = 4;
    private static final int KIND_ROUTED = 8;
    private static final int KIND_SYSTEM = 9;
    private static final int ROTATION = 0x69;
    private static final int SPECIAL_KEY_END = 107;

    private final int endKey;

    /** Makes the global queue (pinned) and enables native writes to it. */
    public NativeEventDispatcher() {
        super(EventQueue.newPinned());
        EventPort.setGlobalQueue(Memory.addressOf(queue));
        setForwardQueue(null);
        endKey = specialKeyCode(MIDPToolkit.getToolkit(), SPECIAL_KEY_END);
        queue.enableNativeWrites();
    }

    /** The global queue. */
    public EventQueue queue() {
        return queue;
    }

    protected boolean handle(int word) {
        switch (word & 15) {
            case KIND_KEY_PRESS:
                if (Scheduler.consoleKey(word >> 4)) {
                    return true;
                }
                return filterEndKey(word);
            case KIND_KEY_RELEASE:
                return filterEndKey(word);
            case KIND_ROUTED:
                MediaManager.dispatchPlayerEvent(word >>> 28, (word >>> 24) & 15, (word >>> 4) & 0xFFFFF);
                return true;
            case KIND_SYSTEM:
                if ((word & ~0x3000) == ROTATION) {
                    Scheduler.setScreenRotation((word >>> 12) & 3);
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    /** The END key's release is the application manager's exit request; every other key word is forwarded. */
    private boolean filterEndKey(int word) {
        if ((word & 15) == KIND_KEY_RELEASE && (word >> 4) == endKey) {
            Scheduler.handleExitRequest();
            return true;
        }
        return false;
    }

    protected void attachNative() {
        EventPort.setEventSink(Memory.addressOf(queue));
    }

    protected void detachNative() {
        EventPort.setEventSink(0);
    }

    private static int specialKeyCode(Object toolkit, int key) {
        return getSpecialKeyCode(toolkit, key);
    }

    private static native int getSpecialKeyCode(Object toolkit, int key);
}
