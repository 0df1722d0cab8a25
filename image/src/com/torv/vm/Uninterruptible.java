package com.torv.vm;

/**
 * Marks a runtime class whose compiled code has no preemption points: no
 * method gets the call flag (no stack-limit check in its prologue, no
 * preemption point at its exit) and no loop tests the thread-switch request.
 * Each routine of such a class runs from entry to return without another
 * thread running in between, and the stack does not move under it.
 *
 * The image builder reads the marker from the class files; subclasses and
 * subinterfaces inherit it. A single method is marked by declaring
 * {@link UninterruptiblePragma} in its throws clause.
 */
public interface Uninterruptible {
}
