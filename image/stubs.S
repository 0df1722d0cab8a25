/*
 * Entries that the image names before the code behind them exists: methods
 * the image has no compiled code for yet, and the trap entries that the
 * linker writes into type blocks for unimplemented methods. Each ends the
 * process with status 70 and a message on standard error; none returns.
 * No frame, no register contract: they are never expected to run.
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
        placeholder RuntimeSupport.trapError, "RuntimeSupport.trapError reached"
        placeholder RuntimeSupport.trapNoClassDef, "RuntimeSupport.trapNoClassDef reached"

        .section .note.GNU-stack, "", %progbits
