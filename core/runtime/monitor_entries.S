/*
 * The slow way of a synchronized method's own monitor enter and exit. Such
 * a method keeps the object it locks (its receiver or its class) in r4,
 * where the in-line test of the lock word reads it; when the test fails,
 * the method calls one of these (bl from compiled code, the call site's
 * reference map recorded), which passes r4 on as the argument (r0) of the
 * runtime's enter or exit and jumps there. No frame and no return address
 * of their own: the runtime's routine returns straight to the call site,
 * so a stack walk never meets an address in here. Java code lives in the
 * image, beyond the reach of b.
 */
#include "core/asm_entry.h"
        .text

entry RuntimeSupport.monitorEnterR4
        mov     r0, r4
        ldr     pc, =RuntimeSupport.monitorEnter
        .ltorg
endentry RuntimeSupport.monitorEnterR4

entry RuntimeSupport.monitorExitR4
        mov     r0, r4
        ldr     pc, =RuntimeSupport.monitorExit
        .ltorg
endentry RuntimeSupport.monitorExitR4

        .section .note.GNU-stack, "", %progbits
