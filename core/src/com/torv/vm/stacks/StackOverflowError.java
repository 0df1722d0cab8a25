package com.torv.vm.stacks;

/**
 * The preallocated error of a thread whose stack cannot grow any further.
 * It is raised with the stack reserve borrowed and never records a trace.
 */
final class StackOverflowError extends OutOfMemoryError {
    StackOverflowError() {
    }
}
