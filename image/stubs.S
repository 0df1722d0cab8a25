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
        placeholder RuntimeSupport.trapError, "RuntimeSupport.trapError reached"
        placeholder RuntimeSupport.trapNoClassDef, "RuntimeSupport.trapNoClassDef reached"
        placeholder RuntimeSupport.trapNullPointer, "RuntimeSupport.trapNullPointer reached"
        placeholder RuntimeSupport.trapArrayIndex, "RuntimeSupport.trapArrayIndex reached"
        placeholder RuntimeSupport.trapClassCast, "RuntimeSupport.trapClassCast reached"
        placeholder RuntimeSupport.trapArithmetic, "RuntimeSupport.trapArithmetic reached"
        placeholder RuntimeSupport.checkStackLimit, "RuntimeSupport.checkStackLimit reached"
        placeholder RuntimeSupport.checkFrameStackLimit, "RuntimeSupport.checkFrameStackLimit reached"
        placeholder RuntimeSupport.throwException, "RuntimeSupport.throwException reached"
        placeholder RuntimeSupport.lookupInterfaceTable, "RuntimeSupport.lookupInterfaceTable reached"
        placeholder RuntimeSupport.saveNativeRegisters, "RuntimeSupport.saveNativeRegisters reached"
        placeholder ThreadContext.preemptionEntry, "ThreadContext.preemptionEntry reached"
        placeholder ThreadContext.switchThread, "ThreadContext.switchThread reached"
        placeholder ThreadContext.resume, "ThreadContext.resume reached"
        placeholder ThreadContext.newThreadContext, "ThreadContext.newThreadContext reached"
        placeholder ThreadContext.switchRequestAddress, "ThreadContext.switchRequestAddress reached"
        placeholder RuntimeSupport.stackLimit, "RuntimeSupport.stackLimit reached"
        placeholder RuntimeSupport.setStackLimit, "RuntimeSupport.setStackLimit reached"
        placeholder RuntimeSupport.framePointer, "RuntimeSupport.framePointer reached"

/* The thread-switch request that compiled code polls: never set until the scheduler exists. */
        .data
        .balign 4
        .global Scheduler.switchRequest
Scheduler.switchRequest:
        .word   0

        .section .note.GNU-stack, "", %progbits
