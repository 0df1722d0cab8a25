package com.torv.loader.compiler;

/**
 * A fault of the compiler's own set-up rather than of the code it compiles:
 * a runtime entry without an address, a raw-memory facade method it cannot
 * expand. Unlike the errors of a method (which turn that method into an
 * error stub) it leaves the compilation, so that an image build fails.
 */
public class CompilerError extends Error {
    /** The JDK's lint asks for it where the image builder compiles this class; the runtime does not serialize. */
    private static final long serialVersionUID = 1L;

    public CompilerError(String message) {
        super(message);
    }
}
