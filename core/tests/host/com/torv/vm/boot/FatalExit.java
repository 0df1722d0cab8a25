package com.torv.vm.boot;

/** Host version of the fatal end: it throws instead of ending the process. */
public final class FatalExit {
    /** What a fatal error throws on the host; its message is the fatal error's text. */
    public static final class FatalError extends RuntimeException {
        private static final long serialVersionUID = 1L;

        FatalError(String message) {
            super(message);
        }
    }

    static void end(String message, Object object) {
        throw new FatalError(message);
    }

    private FatalExit() {
    }
}
