/*
 * Crossings between compiled Java and native code.
 *
 * A native call-state record is a run of words in the call-state area: the
 * link (address of the previous record's first register word), one unused
 * word, the nine saved registers of the Java code running under it (r4-r9,
 * fp, sp and the return address), then the roots that natives register. The
 * current-record pointer names the first register word.
 */
#include "core/asm_entry.h"
#include "image_layout_asm.h"
        .text

/* The store of r4-r9, fp, sp and lr below fills a record's register words in the layout's order. */
        .if     CALL_RECORD_SAVED_R4 || CALL_RECORD_SAVED_FP - 24 || CALL_RECORD_SAVED_SP - 28 || CALL_RECORD_SAVED_LR - 32 || CALL_RECORD_REGISTER_WORDS - 9 || CALL_RECORD_ROOTS - 4 * CALL_RECORD_REGISTER_WORDS
        .error  "the native call-state record's layout is not the store of r4-r9, fp, sp and lr"
        .endif

/*
 * Called by compiled code just before it calls a native: saves the Java
 * caller's registers into the current record, so that an exception raised
 * inside the native, and the collector, find them; the record's roots of an
 * earlier native call are dropped. Uses no stack; keeps r0-r3.
 */
        .global RuntimeSupport.saveNativeRegisters
        .type   RuntimeSupport.saveNativeRegisters, %function
        .balign 4
RuntimeSupport.saveNativeRegisters:
        ldr     ip, =torv_call_state_current
        ldr     ip, [ip]
        cmp     ip, #0
        bxeq    lr
        stmia   ip!, {r4-r9, fp, sp, lr}
        ldr     r4, =Torv_nativeCallStateAdr
        str     ip, [r4]
        ldr     r4, [ip, #CALL_RECORD_SAVED_R4 - CALL_RECORD_ROOTS]
        bx      lr
        .ltorg
        .size   RuntimeSupport.saveNativeRegisters, . - RuntimeSupport.saveNativeRegisters

/*
 * std::uint32_t torv_call_java(const void* code, std::uint32_t a0, std::uint32_t a1,
 *                              std::uint32_t a2, std::uint32_t a3)
 *
 * Runs compiled Java code from native code on the VM thread: pushes a call-
 * state record, loads the stack limit that Java code entered from native
 * code runs with (the running thread's full limit; on the host thread's own
 * stack, with no limit in force yet, the entry's stack pointer less the host
 * stack size plus the 512-byte reserve), ends the frame chain (fp = 0) and
 * calls the code with a0-a3 in r0-r3; Torv_nativeArgs is the same after it.
 * Answers its r0. An exception that the
 * Java code does not catch continues in the Java code that called the
 * native, abandoning this frame.
 */
        .global torv_call_java
        .type   torv_call_java, %function
        .balign 4
torv_call_java:
        ldr     ip, =Torv_nativeCallStateAdr
        ldr     ip, [ip, #STATE_NATIVE_ARGS]    @ a generated native's argument block outlives the call
        push    {r4-r11, ip, lr}
        ldr     r4, =Torv_nativeCallStateAdr
        ldr     r5, [r4, #STATE_CALL_STATE_TOP]
        ldr     r6, [r4, #STATE_CALL_STATE_LIMIT]
        add     r7, r5, #CALL_RECORD_HEADER + CALL_RECORD_ROOTS
        cmp     r7, r6
        bhs     9f
        ldr     r7, [r4, #STATE_CALL_STATE_CURRENT]     @ current record becomes the link
        str     r7, [r5]
        add     r5, r5, #CALL_RECORD_HEADER
        str     r5, [r4, #STATE_CALL_STATE_CURRENT]
        str     r5, [r4, #STATE_CALL_STATE_TOP]
        ldr     sl, [r4, #STATE_FULL_LIMIT]
        cmp     sl, #0
        bne     1f
        ldr     r7, [r4, #STATE_HOST_STACK_SIZE]
        sub     sl, sp, r7
        add     sl, sl, #STACK_RESERVE
        str     sl, [r4, #STATE_FULL_LIMIT]
        str     sp, [r4, #STATE_HOST_STACK_TOP]         @ the host's outermost frame
1:      mov     ip, r0
        mov     r0, r1
        mov     r1, r2
        mov     r2, r3
        ldr     r3, [sp, #40]           @ a3, the fifth argument: above the ten words pushed
        mov     fp, #0
        blx     ip
        ldr     r4, =Torv_nativeCallStateAdr
        ldr     r5, [r4, #STATE_CALL_STATE_CURRENT]     @ pop: top = the record's start, current = link
        sub     r5, r5, #CALL_RECORD_HEADER
        str     r5, [r4, #STATE_CALL_STATE_TOP]
        ldr     r6, [r5]
        str     r6, [r4, #STATE_CALL_STATE_CURRENT]
        ldr     r6, [sp, #32]
        str     r6, [r4, #STATE_NATIVE_ARGS]
        pop     {r4-r11, ip, pc}
9:      ldr     r0, =torv_call_state_overflow
        bl      torv_runtime_fatal
        .ltorg
        .size   torv_call_java, . - torv_call_java

        .section .rodata.str1.1, "aMS", %progbits, 1
torv_call_state_overflow:
        .asciz  "native call-state area full"

        .section .note.GNU-stack, "", %progbits
