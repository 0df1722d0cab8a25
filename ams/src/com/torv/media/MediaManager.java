package com.torv.media;

/**
 * The players' side of routed events. No native player exists yet: the 16
 * slots stay empty and every event is ignored, but counted for the
 * runtime's tests.
 */
public final class MediaManager {
    private static final int SLOTS = 16;
    private static final Object[] players = new Object[SLOTS];
    private static int ignored;
    private static int lastEvent = -1;

    /** Hands (sub-kind, value) to the player with the id; ids outside 0..15 and empty slots are ignored. */
    public static synchronized void dispatchPlayerEvent(int player, int subKind, int value) {
        lastEvent = (player & 15) << 24 | (subKind & 15) << 20 | (value & 0xFFFFF);
        if (player < 0 || player >= SLOTS || players[player] == null) {
            ignored++;
        }
    }

    /** Events ignored for want of a player. */
    public static synchronized int ignoredEvents() {
        return ignored;
    }

    /** The last event: player in bits 24-27, sub-kind in 20-23, value in 0-19; -1 before any. */
    public static synchronized int lastEvent() {
        return lastEvent;
    }

    private MediaManager() {
    }
}
