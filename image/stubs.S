/*
 * The entry the image names for a method that has no compiled code (an
 * abstract or missing method reached through a table the image builder
 * could not fill). It ends the process with status 70 and a message on
 * standard error and never returns. No frame, no register contract.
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
