/*
 * The shared part of generated native frames, and the native stack switch.
 *
 * The image builder writes one short stub per native bound "framed" in a
 * natives table. Entered from compiled code (which has already saved its
 * registers into the current call-state record), the stub pushes the n
 * argument registers (the argument block), a pending-exception word 0, then
 * r4-r9, the caller's fp and lr, and the size word 40 + 4n on top, sets
 * fp = sp, loads ip with the C function and branches here. Seen from fp:
 * size word, r4-r9, the caller's fp, the return address, the pending word,
 * the argument block.
 *
 * Here the previous argument-block pointer goes below the frame (fp - 4),
 * Torv_nativeArgs names this block, and the pending word becomes a root of
 * the caller's record while the native runs, so an exception left there
 * follows a compaction. The
 * C function runs on the host thread's stack when a Java thread is running
 * (RuntimeSupport.enterNativeStack), so it may use far more stack than a
 * Java thread keeps free for natives. After it, a non-zero pending word is
 * thrown at the call site.
 */
#include "core/asm_entry.h"
#include "image_layout_asm.h"
        .text

        .equ    FRAME_PENDING, 36
        .equ    FRAME_ARGUMENTS, 40
        .equ    FRAME_RETURN, 32

entry torv_native_frame_call
        ldr     r4, =torv_runtime_state
        mov     r5, ip                          @ the C function
        ldr     r6, [r4, #STATE_NATIVE_ARGS]
        push    {r6}                            @ fp - 4: the previous argument block
        add     r6, fp, #FRAME_ARGUMENTS
        str     r6, [r4, #STATE_NATIVE_ARGS]
        ldr     r6, [r4, #STATE_CALL_STATE_CURRENT]
        mov     r8, #0
        cmp     r6, #0
        ldrne   r8, [r4, #STATE_CALL_STATE_TOP]         @ the top before the root, restored when the native returns
        addne   r0, fp, #FRAME_PENDING
        blne    torv_push_native_root
        bl      RuntimeSupport.enterNativeStack  @ r4: whether it moved to the host stack
        add     ip, fp, #FRAME_ARGUMENTS
        ldmia   ip, {r0-r3}                     @ words past a short block are the caller's: harmless to read
        blx     r5
        bl      RuntimeSupport.leaveNativeStack
        ldr     r4, =torv_runtime_state
        ldr     r6, [fp, #-4]
        str     r6, [r4, #STATE_NATIVE_ARGS]
        cmp     r8, #0
        strne   r8, [r4, #STATE_CALL_STATE_TOP]         @ the frame dies: no root may name its pending word
        ldr     r3, [fp, #FRAME_PENDING]
        ldr     r2, [fp, #FRAME_RETURN]
        ldr     ip, [fp]
        add     ip, fp, ip                      @ the caller's stack pointer at the call
        add     sp, fp, #4
        pop     {r4-r9, fp}
        mov     sp, ip
        cmp     r3, #0
        bxeq    r2
        b       RuntimeSupport.throwPendingNativeException
        .ltorg
endentry torv_native_frame_call

/*
 * While a Java thread runs (the scheduler publishes the host's saved stack
 * pointer), the first entry moves sp below the host's saved context, pushing
 * the old sp and sl there, and remembers the current call-state record and
 * the full limit; the full limit and sl become the host stack base + 512,
 * which Java called back from the native runs with. On the host stack
 * already, or on the host thread, sl takes the current full limit. Answers
 * r4 = 1 when it moved, else 0; keeps r0-r3 and r5.
 */
entry RuntimeSupport.enterNativeStack
        ldr     ip, =torv_runtime_state
        mov     r4, #0
        ldr     r6, [ip, #STATE_HOST_SAVED_SP]
        ldr     r7, [ip, #STATE_NATIVE_SWITCH_RECORD]
        cmp     r6, #0
        cmpne   r7, #0
        ldrne   sl, [ip, #STATE_FULL_LIMIT]
        bxne    lr
        cmp     r6, #0
        bxeq    lr
        mov     r4, #1
        ldr     r7, [ip, #STATE_CALL_STATE_CURRENT]
        cmp     r7, #0
        moveq   r7, #1                          @ no record: still marks the switch
        str     r7, [ip, #STATE_NATIVE_SWITCH_RECORD]
        ldr     r7, [ip, #STATE_FULL_LIMIT]
        str     r7, [ip, #STATE_NATIVE_SWITCH_LIMIT]
        mov     r7, sp
        bic     r6, r6, #7
        stmdb   r6!, {r7, sl}
        mov     sp, r6
        ldr     r7, [ip, #STATE_HOST_STACK_BASE]
        add     sl, r7, #STACK_RESERVE
        str     sl, [ip, #STATE_FULL_LIMIT]
        bx      lr
        .ltorg
endentry RuntimeSupport.enterNativeStack

/*
 * Undoes enterNativeStack when it moved (r4 = 1): the full limit, sl and sp
 * come back and the switch ends. Keeps r0 and r1, the native's result.
 */
entry RuntimeSupport.leaveNativeStack
        cmp     r4, #0
        bxeq    lr
        ldr     ip, =torv_runtime_state
        ldr     r7, [sp]
        mov     r6, #0
        str     r6, [ip, #STATE_NATIVE_SWITCH_RECORD]
        ldr     r6, [ip, #STATE_NATIVE_SWITCH_LIMIT]
        str     r6, [ip, #STATE_FULL_LIMIT]
        ldr     sl, [sp, #4]
        mov     sp, r7
        bx      lr
        .ltorg
endentry RuntimeSupport.leaveNativeStack

/* r3 = the exception a generated native left pending, r2 = the return address into its caller, fp = that caller's frame. */
entry RuntimeSupport.throwPendingNativeException
        mov     r0, r3
        mov     lr, r2
        b       RuntimeSupport.throwException
endentry RuntimeSupport.throwPendingNativeException

        .section .note.GNU-stack, "", %progbits
