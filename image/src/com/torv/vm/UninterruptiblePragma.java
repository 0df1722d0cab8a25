package com.torv.vm;

/**
 * Declared in a method's throws clause, marks that one method as compiled
 * without preemption points, as every method of an {@link Uninterruptible}
 * class is. The class file keeps the declaration in the method's Exceptions
 * attribute, where the image builder reads it.
 *
 * Never made and never thrown. It is unchecked, so that callers need not
 * declare it: being uninterruptible does not pass to them.
 */
public final class UninterruptiblePragma extends RuntimeException {
    /** The JDK's lint asks for it where the image builder compiles this class; the runtime does not serialize. */
    private static final long serialVersionUID = 1L;

    private UninterruptiblePragma() {
    }
}
