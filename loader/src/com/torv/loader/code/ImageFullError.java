package com.torv.loader.code;

/**
 * A code sink ran out of room: a safepoint map or its extension area is
 * full, or the space a sink compiles into is exhausted. The compiler driver
 * gives up on the compilation instead of retrying it.
 */
public class ImageFullError extends OutOfMemoryError {
    /** The JDK's lint asks for it where the image builder compiles this class; the runtime does not serialize. */
    private static final long serialVersionUID = 1L;

    public ImageFullError() {
    }

    public ImageFullError(String message) {
        super(message);
    }
}
