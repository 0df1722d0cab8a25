/*
 * Green-thread context switching. A thread's context is a block pushed on
 * its own stack, lowest address first: r4, r5, r6, r7, r8, r9, sl, fp, ip
 * and the resume address; the block's address is the thread's saved
 * context. Resuming pops the block, so the thread continues with its own
 * stack limit and frame chain.
 */
#include <asm/unistd.h>

#include "core/asm_entry.h"
#include "image_layout_asm.h"
        .text

/* The pushes and pops of a context below name its registers; their order is the layout's. */
        .if     CONTEXT_SIZE - 4 * CONTEXT_WORDS || CONTEXT_WORDS - 10 || CONTEXT_SAVED_SL - 24 || CONTEXT_SAVED_FP - 28 || CONTEXT_SAVED_IP - 32 || CONTEXT_RESUME - 36
        .error  "the saved context's layout is not the push of r4-r11, ip and lr"
        .endif

/* Pushes the running thread's block and hands its address to the Java routine, which never returns. */
.macro  save_context_to target
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =\target
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
.endm

/* Saves the running thread and hands the block to Scheduler.contextSaved, which never returns. */
entry ThreadContext.switchThread
        save_context_to Scheduler.contextSaved
endentry ThreadContext.switchThread

/* Saves the running thread and hands the block to StackGrowth.moveSaved, which resumes its copy. */
entry ThreadContext.moveStack
        save_context_to StackGrowth.moveSaved
endentry ThreadContext.moveStack

/*
 * Pushes the running thread's block and hands its address to the Java
 * routine; when it returns, pops the block again, so r4-r9 come back as the
 * routine left them in the block (the compactor rewrites the references).
 */
.macro  with_saved_context target
        push    {r4-r11, ip, lr}
        mov     r0, sp
        ldr     ip, =\target
        blx     ip
        pop     {r4-r11, ip, pc}
        .ltorg
.endm

/* Saves the running thread and hands the block to StackRoots.markSaved; returns into the saved context. */
entry ThreadContext.markStacks
        with_saved_context StackRoots.markSaved
endentry ThreadContext.markStacks

/* Saves the running thread and hands the block to Compactor.compactSaved; returns into the updated context. */
entry ThreadContext.compactStacks
        with_saved_context Compactor.compactSaved
endentry ThreadContext.compactStacks

/* r0 = a saved context: continues that thread. */
entry ThreadContext.resume
        mov     sp, r0
        mov     r0, #1
        pop     {r4-r11, ip, pc}
endentry ThreadContext.resume

/* r0 = stack top, r1 = the Java stack limit: writes a new thread's first block, answers its address. */
entry ThreadContext.newThreadContext
        bic     r0, r0, #7
        sub     r0, r0, #CONTEXT_SIZE
        mov     r2, #0
        mov     r3, #0
        stmia   r0, {r2, r3}                            @ r4, r5
        str     r2, [r0, #CONTEXT_SAVED_R4 + 8]         @ r6
        str     r2, [r0, #CONTEXT_SAVED_R4 + 12]        @ r7
        str     r2, [r0, #CONTEXT_SAVED_R4 + 16]        @ r8
        str     r2, [r0, #CONTEXT_SAVED_R4 + 20]        @ r9
        str     r1, [r0, #CONTEXT_SAVED_SL]
        str     r2, [r0, #CONTEXT_SAVED_FP]             @ the end of the frame chain
        str     r2, [r0, #CONTEXT_SAVED_IP]
        ldr     r2, =torv_thread_start
        str     r2, [r0, #CONTEXT_RESUME]
        bx      lr
        .ltorg
endentry ThreadContext.newThreadContext

/* Where a new thread starts: the Java entry routine, which ends the thread and never returns. */
        .type   torv_thread_start, %function
        .balign 4
torv_thread_start:
        mov     fp, #0
        ldr     ip, =ThreadRecord.threadEntry
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
endentry torv_thread_start

/*
 * A preemption point found the switch request set (blne from compiled
 * code, or a back edge's poll that faulted on the poll page, entered by
 * the fault handler with lr = the poll + 4; r0-r3 and ip may be live, the
 * flags are not). Takes the request and saves the context with a resume
 * address here, which restores r0-r3 and ip and returns to the point.
 *
 * A request (Torv_RequestThreadSwitch, any thread) stores the word, then
 * makes the poll page unreadable; taking it makes the page readable, then
 * clears the word. Whatever the interleaving of a request's two steps with
 * the take's, either the request came wholly before the take's first step
 * (this switch serves it) or the page is left unreadable (the next poll
 * serves it; with the word already clear that costs one switch more, never
 * a lost one). The other order of the take could leave the word set and
 * the page readable, which a busy loop's polls never see.
 */
        .if     PREEMPTED_RETURN - CONTEXT_SIZE - 20 || PREEMPTED_FRAME_END - CONTEXT_SIZE - 24
        .error  "a preempted context's layout is not the push of r0-r3, ip and lr above it"
        .endif
entry ThreadContext.preemptionEntry
        push    {r0-r3, ip, lr}
        mov     ip, r7                                  @ the system call's number register, kept in ip
        ldr     r0, =Scheduler.pollPage
        mov     r1, #POLL_PAGE_SIZE
        mov     r2, #1                                  @ PROT_READ
        mov     r7, #__NR_mprotect
        svc     #0
        mov     r7, ip
        ldr     ip, =Scheduler.switchRequest
        mov     r0, #0
        str     r0, [ip]
        adr     lr, torv_preemption_resume
        save_context_to Scheduler.preempted
torv_preemption_resume:
        pop     {r0-r3, ip, lr}
        bx      lr
        .ltorg
endentry ThreadContext.preemptionEntry

/*
 * The addresses a stack walk must tell apart from call sites of compiled
 * code: the resume address of a preempted context, and the bounds of the
 * throw entries' code. Leaf routines; r0 = the address.
 */
entry ThreadContext.preemptionResumeAddress
        ldr     r0, =torv_preemption_resume
        bx      lr
        .ltorg
endentry ThreadContext.preemptionResumeAddress

entry ThreadContext.entryCodeStart
        ldr     r0, =torv_throw_entries_start
        bx      lr
        .ltorg
endentry ThreadContext.entryCodeStart

entry ThreadContext.helperFramesStart
        ldr     r0, =torv_helper_frames_start
        bx      lr
        .ltorg
endentry ThreadContext.helperFramesStart

entry ThreadContext.helperFramesEnd
        ldr     r0, =torv_helper_frames_end
        bx      lr
        .ltorg
endentry ThreadContext.helperFramesEnd

entry ThreadContext.entryCodeEnd
        ldr     r0, =torv_throw_entries_end
        bx      lr
        .ltorg
endentry ThreadContext.entryCodeEnd

        .section .note.GNU-stack, "", %progbits
