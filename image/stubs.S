/*
 * Entries that the image names before the code behind them exists: the
 * runtime entries compiled code calls (traps, monitors, allocation, type
 * checks, class initialisation, the preemption entry), until the runtime core
 * provides them. Each ends the process with status 70 and a message on
 * standard error; none returns. No frame, no register contract: a program
 * that only inspects the image never runs them.
 */
        .syntax unified
        .arm
        .arch   armv5te
        .text

.macro  placeholder name, text
        .global \name
        .type   \name, %function
        .balign 4
\name:
        ldr     r0, =9f
        b       torv_image_placeholder_reached
        .ltorg
        .section .rodata.str1.1, "aMS", %progbits, 1
9:      .asciz  "\text"
        .text
        .size   \name, . - \name
.endm

        placeholder torv_image_missing_code, "a method without compiled code was called"

        .section .note.GNU-stack, "", %progbits
