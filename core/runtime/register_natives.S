/*
 * Natives that read or set registers the compiler never exposes: the stack
 * limit, the frame pointer, and the shared state block's address. Leaf
 * routines: no frame, no stack.
 */
#include "core/asm_entry.h"
        .text

entry RuntimeSupport.stackLimit
        mov     r0, sl
        bx      lr
endentry RuntimeSupport.stackLimit

entry RuntimeSupport.setStackLimit
        mov     sl, r0
        bx      lr
endentry RuntimeSupport.setStackLimit

entry RuntimeSupport.framePointer
        mov     r0, fp
        bx      lr
endentry RuntimeSupport.framePointer

entry RuntimeSupport.stateAddress
        ldr     r0, =torv_runtime_state
        bx      lr
        .ltorg
endentry RuntimeSupport.stateAddress

entry ThreadContext.switchRequestAddress
        ldr     r0, =Scheduler.switchRequest
        bx      lr
        .ltorg
endentry ThreadContext.switchRequestAddress

/* r0 = code address, r1 = argument: jumps to the code with r0 = the argument; it returns to our caller. */
entry RuntimeSupport.callCode
        mov     ip, r0
        mov     r0, r1
        bx      ip
endentry RuntimeSupport.callCode

/* r0 = source, r1 = destination, r2 = byte count. */
entry RuntimeSupport.copyMemory
        mov     ip, r0
        mov     r0, r1
        mov     r1, ip
        b       memmove
endentry RuntimeSupport.copyMemory

entry RuntimeSupport.copyMemoryBackward
        mov     ip, r0
        mov     r0, r1
        mov     r1, ip
        b       memmove
endentry RuntimeSupport.copyMemoryBackward

/*
 * r0 = destination, r1 = byte count, any alignment and any count (0 too).
 * A leaf that allocates nothing and is no safepoint: compiled code calls it
 * as the runtime entry of a loop that clears an array (the address an
 * element's, aligned to its size only), the heap for new blocks and runs.
 * Clobbers r0-r3, ip; r4-r8 are saved on the stack for the stores.
 *
 * The heap's requests, a word-aligned address and whole 32-byte granules,
 * take one eight-register store a granule (the C library's memset stores
 * a word or two an instruction on this core); everything else goes to
 * memset.
 */
entry RuntimeSupport.clearMemory
        tst     r1, #31
        tsteq   r0, #3
        bne     2f
        push    {r4-r8}
        mov     r2, #0
        mov     r3, #0
        mov     r4, #0
        mov     r5, #0
        mov     r6, #0
        mov     r7, #0
        mov     r8, #0
        mov     ip, #0
        subs    r1, r1, #32
        blt     1f
0:      stmia   r0!, {r2-r8, ip}
        subs    r1, r1, #32
        bge     0b
1:      pop     {r4-r8}
        bx      lr
2:      mov     r2, r1
        mov     r1, #0
        b       memset
endentry RuntimeSupport.clearMemory

        .section .note.GNU-stack, "", %progbits
