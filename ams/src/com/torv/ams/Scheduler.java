package com.torv.ams;

/**
 * The application manager's entries that the event pump calls. Until the
 * manager's scheduler exists they only record what they were asked, for
 * the runtime's tests to read.
 */
public final class Scheduler {
    private static int exitRequests;
    private static int screenRotation;
    private static int rotationChanges;

    /** The host's exit request (the END key's release). */
    public static synchronized void handleExitRequest() {
        exitRequests++;
    }

    /** The screen's rotation state 0..3; applied when it differs from the current one. */
    public static synchronized void setScreenRotation(int rotation) {
        if (rotation != screenRotation) {
            screenRotation = rotation;
            rotationChanges++;
        }
    }

    public static synchronized int exitRequests() {
        return exitRequests;
    }

    public static synchronized int screenRotation() {
        return screenRotation;
    }

    public static synchronized int rotationChanges() {
        return rotationChanges;
    }

    private Scheduler() {
    }
}
