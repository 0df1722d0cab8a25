package com.torv.vm;

/** Host version of the VM controls: a fatal error throws instead of ending the process. */
public final class VMControl {
    private static int exitCode;
    private static boolean stopRequested;

    /** What a fatal error throws on the host; its message is the fatal error's text. */
    static final class FatalError extends RuntimeException {
        private static final long serialVersionUID = 1L;

        FatalError(String message) {
            super(message);
        }
    }

    public static void exit(int code) {
        exitCode = code;
        stopRequested = true;
        Scheduler.returnToHost();
    }

    public static int exitCode() {
        return exitCode;
    }

    static boolean stopRequested() {
        return stopRequested;
    }

    public static void fatalError(String message, Object object) {
        throw new FatalError(message);
    }

    private VMControl() {
    }
}
