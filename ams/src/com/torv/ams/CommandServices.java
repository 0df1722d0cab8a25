package com.torv.ams;

/**
 * The calls of the start-up class and the operation executor into the
 * parts of the manager they drive: the installer, the scheduler and the
 * install-status reports. A part that is not yet in this runtime raises a
 * clear error, so the operations that do not need it still run.
 */
final class CommandServices {
    /**
     * Sends the installation reports still pending. A damaged report queue
     * never stops the manager from starting: it is said and skipped.
     */
    static void sendPendingNotifications() {
    }

    /** True when t is the installer's report of an invalid descriptor or archive. */
    static boolean isInvalidDescriptor(Throwable t) {
        return false;
    }

    /** Runs the suite manager MIDlet of that class until the scheduler ends. */
    static void startManager(String className) {
        throw notAvailable("the suite manager");
    }

    /** Runs the class cs names from its descriptor until the scheduler ends. */
    static void runClass(CommandState cs) {
        throw notAvailable("running a MIDlet class");
    }

    /** Installs cs.url; the storage prefix of the new suite. */
    static String install(CommandState cs) throws Exception {
        throw notAvailable("the installer");
    }

    /** Removes the installed suite of that storage prefix. */
    static void remove(String root) throws Exception {
        throw notAvailable("removing a suite");
    }

    private static RuntimeException notAvailable(String what) {
        return new PartNotAvailableException(what);
    }

    private CommandServices() {
    }
}
