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
 * r0 = destination, r1 = byte count, any alignment and any count (0 too):
 * the C library's memset, which stores several words an instruction. A leaf
 * that allocates nothing and is no safepoint: compiled code calls it as the
 * runtime entry of a loop that clears an array (the address an element's,
 * aligned to its size only), the heap for new blocks. Clobbers r0-r3, ip.
 */
entry RuntimeSupport.clearMemory
        mov     r2, r1
        mov     r1, #0
        b       memset
endentry RuntimeSupport.clearMemory

        .section .note.GNU-stack, "", %progbits
