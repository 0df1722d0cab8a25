package com.torv.ams;

/**
 * The scheduler's side of the permission checks: which suite runs, and
 * the prompt that asks the user.
 */
public interface PermissionHost {
    /** The running suite; null when none runs (the manager's own code). */
    PermissionSuite currentSuite();

    /**
     * Shows the permission prompt for an undecided code with text, and
     * waits for the user's answer, an interaction level 0-5. Called with
     * the prompt monitor held, so one prompt is open at a time. Throws
     * SecurityException without a message once the scheduler has ended,
     * and "Operation not permitted when vm not ready" while it runs no
     * MIDlets.
     */
    int ask(int code, String text, ProtectionDomain domain, int group);
}
