package com.torv.vm.boot;

import com.torv.vm.threads.Scheduler;

/**
 * The controls that Java code and the port layer share: the exit request
 * with its code, the last fallback of the system properties, and the
 * fatal-error path that ends the process.
 */
public final class VMControl {
    private static int exitCode;
    private static boolean stopRequested;
    private static PropertyProvider propertyProvider;

    /** Stores the code and asks the scheduler to hand control back to the port layer. */
    public static void exit(int code) {
        exitCode = code;
        stopRequested = true;
        Scheduler.returnToHost();
    }

    public static int exitCode() {
        return exitCode;
    }

    public static boolean stopRequested() {
        return stopRequested;
    }

    /** Installs the provider System.getProperty asks last (null: none); returns the one it replaces. */
    public static PropertyProvider setPropertyProvider(PropertyProvider provider) {
        PropertyProvider previous = propertyProvider;
        propertyProvider = provider;
        return previous;
    }

    /** The installed property provider, or null. */
    public static PropertyProvider propertyProvider() {
        return propertyProvider;
    }

    /** Ends the process with the message; an exception is printed first. Never returns. */
    public static void fatalError(String message, Object object) {
        FatalExit.end(message, object);
    }

    private VMControl() {
    }
}
