/*
 * Green-thread context switching. A thread's context is a block pushed on
 * its own stack, lowest address first: r4, r5, r6, r7, r8, r9, sl, fp, ip
 * and the resume address; the block's address is the thread's saved
 * context. Resuming pops the block, so the thread continues with its own
 * stack limit and frame chain.
 */
        .syntax unified
        .arm
        .arch   armv5te
        .text

.macro  entry name
        .global \name
        .type   \name, %function
        .balign 4
\name:
.endm

/* Saves the running thread and hands the block to Scheduler.contextSaved, which never returns. */
entry ThreadContext.switchThread
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =Scheduler.contextSaved
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
        .size   ThreadContext.switchThread, . - ThreadContext.switchThread

/* Saves the running thread and hands the block to StackGrowth.moveSaved, which resumes its copy. */
entry ThreadContext.moveStack
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =StackGrowth.moveSaved
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
        .size   ThreadContext.moveStack, . - ThreadContext.moveStack

/* Saves the running thread and hands the block to StackRoots.markSaved; returns into the saved context. */
entry ThreadContext.markStacks
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =StackRoots.markSaved
        blx     ip
        pop     {r4-r11, ip, pc}
        .ltorg
        .size   ThreadContext.markStacks, . - ThreadContext.markStacks

/* r0 = a saved context: continues that thread. */
entry ThreadContext.resume
        mov     sp, r0
        mov     r0, #1
        pop     {r4-r11, ip, pc}
        .size   ThreadContext.resume, . - ThreadContext.resume

/* r0 = stack top, r1 = the Java stack limit: writes a new thread's first block, answers its address. */
entry ThreadContext.newThreadContext
        bic     r0, r0, #7
        sub     r0, r0, #40
        mov     r2, #0
        mov     r3, #0
        stmia   r0, {r2, r3}            @ r4, r5
        str     r2, [r0, #8]            @ r6
        str     r2, [r0, #12]           @ r7
        str     r2, [r0, #16]           @ r8
        str     r2, [r0, #20]           @ r9
        str     r1, [r0, #24]           @ sl
        str     r2, [r0, #28]           @ fp: the end of the frame chain
        str     r2, [r0, #32]           @ ip
        ldr     r2, =torv_thread_start
        str     r2, [r0, #36]
        bx      lr
        .ltorg
        .size   ThreadContext.newThreadContext, . - ThreadContext.newThreadContext

/* Where a new thread starts: the Java entry routine, which ends the thread and never returns. */
        .type   torv_thread_start, %function
        .balign 4
torv_thread_start:
        mov     fp, #0
        ldr     ip, =ThreadRecord.threadEntry
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
        .size   torv_thread_start, . - torv_thread_start

/*
 * A preemption point found the switch request set (blne from compiled
 * code; r0-r3 may be live). Clears the request and saves the context with
 * a resume address here, which restores r0-r3 and returns to the point.
 */
entry ThreadContext.preemptionEntry
        push    {r0-r3, ip, lr}
        ldr     ip, =Scheduler.switchRequest
        mov     r0, #0
        str     r0, [ip]
        adr     lr, torv_preemption_resume
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =Scheduler.preempted
        blx     ip
        b       torv_runtime_unreachable
torv_preemption_resume:
        pop     {r0-r3, ip, lr}
        bx      lr
        .ltorg
        .size   ThreadContext.preemptionEntry, . - ThreadContext.preemptionEntry

/*
 * The addresses a stack walk must tell apart from call sites of compiled
 * code: the resume address of a preempted context, and the bounds of the
 * throw entries' code. Leaf routines; r0 = the address.
 */
entry ThreadContext.preemptionResumeAddress
        ldr     r0, =torv_preemption_resume
        bx      lr
        .ltorg
        .size   ThreadContext.preemptionResumeAddress, . - ThreadContext.preemptionResumeAddress

entry ThreadContext.entryCodeStart
        ldr     r0, =torv_throw_entries_start
        bx      lr
        .ltorg
        .size   ThreadContext.entryCodeStart, . - ThreadContext.entryCodeStart

entry ThreadContext.entryCodeEnd
        ldr     r0, =torv_throw_entries_end
        bx      lr
        .ltorg
        .size   ThreadContext.entryCodeEnd, . - ThreadContext.entryCodeEnd

        .section .note.GNU-stack, "", %progbits
