/*
 * Shared by the runtime's assembler sources (ARM state, ARMv5TE, unified
 * syntax): the macros that open and close a global entry point.
 */
        .syntax unified
        .arm
        .arch   armv5te

/* Opens a global entry point: a function symbol, word-aligned. */
.macro  entry name
        .global \name
        .type   \name, %function
        .p2align 2
\name:
.endm

/* Closes it: the symbol's size covers its code. */
.macro  endentry name
        .size   \name, . - \name
.endm
