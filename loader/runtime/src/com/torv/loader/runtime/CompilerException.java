package com.torv.loader.runtime;

/**
 * Why a suite could not be compiled or its compiled image not be used:
 * 0 the archive has no class entry or the compilation was cancelled, 2 the
 * compiled image does not exist, 3 the compiled image cannot be used.
 */
public class CompilerException extends Throwable {
    public static final int NOTHING_COMPILED = 0;
    public static final int NO_IMAGE = 2;
    public static final int UNUSABLE_IMAGE = 3;

    public final int code;

    public CompilerException(int code, String message) {
        super(message);
        this.code = code;
    }
}
